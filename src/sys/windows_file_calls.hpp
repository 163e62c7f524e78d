// The calls of the Windows save that move and remove names, in one table the save reads and the
// tests replace: what the system does only on a fault (a replace that stops between its two
// renames, a rename back refused, a delete refused) is shown by a test's own call in its place.
// Windows only.
#pragma once

struct WindowsFileCalls {
    // ReplaceFileW(replaced, replacement, backup, 0, nullptr, nullptr)
    int (*replace)(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup);
    // MoveFileExW
    int (*move)(const wchar_t* from, const wchar_t* to, unsigned long flags);
    // DeleteFileW
    int (*remove)(const wchar_t* path);
};

// The table in use: the system's own calls unless a test has put its own in.
WindowsFileCalls& windows_file_calls();

// The system's own calls.
WindowsFileCalls system_file_calls();
