#include "app/command_line_system.hpp"

#include "sys/wide_text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

// The program's text is UTF-8 (windows_arguments.hpp); the system's calls take UTF-16.

namespace {

// The console's output code page before the answers, or 0 when it was not changed.
UINT old_code_page = 0;
// Whether the answers have the console, and the C library's modes of its streams before.
bool answering = false;
int old_out_mode = -1;
int old_err_mode = -1;

void give_back_code_page() {
    if (old_code_page != 0) {
        SetConsoleOutputCP(old_code_page);
        old_code_page = 0;
    }
}

// A Ctrl+C or a closed window while an answer prints: the code page goes back, then the next
// handler, at last the system's, ends the program.
BOOL WINAPI give_back_at_end(DWORD) {
    give_back_code_page();
    return FALSE;
}

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

// The name's attributes, or INVALID_FILE_ATTRIBUTES with error set.
DWORD attributes_of(const char* name, int& error) {
    const std::wstring wide = utf16_from_utf8(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    error = attributes == INVALID_FILE_ATTRIBUTES ? errno_of(GetLastError()) : 0;
    return attributes;
}

std::wstring current_directory_wide() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    path.resize(length < size ? length : 0);
    return path;
}

} // namespace

// UTF-8 shows right on a console only with its output code page UTF-8; a pipe or a file gets
// the bytes as they stand. msvcrt's text mode and its buffering on a console can hand the
// console a character's bytes in separate writes, or (wine's) turn them into characters of the
// locale's code page: a console's stream goes in binary mode, unbuffered, so that each fputs
// and fwrite is one write of whole characters. The console itself makes a line feed a new line.
AnswerConsole::AnswerConsole() {
    const bool out = is_console(STD_OUTPUT_HANDLE);
    const bool err = is_console(STD_ERROR_HANDLE);
    if (answering || (!out && !err)) {
        return;
    }
    const UINT code_page = GetConsoleOutputCP();
    if (code_page == 0 || (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) == 0)) {
        return;
    }
    answering = true;
    if (code_page != CP_UTF8) {
        old_code_page = code_page;
        static const bool at_exit = std::atexit(give_back_code_page) == 0;
        static_cast<void>(at_exit);
        SetConsoleCtrlHandler(give_back_at_end, TRUE);
    }
    if (out) {
        std::fflush(stdout);
        old_out_mode = _setmode(_fileno(stdout), _O_BINARY);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (err) {
        old_err_mode = _setmode(_fileno(stderr), _O_BINARY);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
}

AnswerConsole::~AnswerConsole() {
    if (!answering) {
        return;
    }
    answering = false;
    std::fflush(stdout);
    if (old_out_mode != -1) {
        _setmode(_fileno(stdout), old_out_mode);
        old_out_mode = -1;
    }
    if (old_err_mode != -1) {
        _setmode(_fileno(stderr), old_err_mode);
        old_err_mode = -1;
    }
    SetConsoleCtrlHandler(give_back_at_end, FALSE);
    give_back_code_page();
}

const char* const MANUAL_TEXT = "The manual: zibedit.txt, beside zibedit.exe in its zip.\n";
const char* const PATH_RULE_TEXT =
    "like a path (a '/' or '\\' in it, or an extension) but names no directory and\n"
    "no settings file, with status 1; any other word, such as a DOS switch (/X),\n"
    "is ignored.\n"
    "\n";
const char* const MORE_TEXT = "More: zibedit --help, or the manual, zibedit.txt\n";

bool is_path_separator(char c) {
    return c == '/' || c == '\\';
}

int look_at(const char* name) {
    int error = 0;
    attributes_of(name, error);
    return error;
}

bool is_directory(const char* name) {
    int error = 0;
    const DWORD attributes = attributes_of(name, error);
    return error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int enter_directory(const char* dir, bool& moved) {
    const std::wstring before = current_directory_wide();
    if (SetCurrentDirectoryW(utf16_from_utf8(dir).c_str()) == 0) {
        return errno_of(GetLastError());
    }
    const std::wstring after = current_directory_wide();
    // The current directory is kept as a full path: the same directory has the same one, in
    // the case of its letters as given, which Windows ignores.
    moved = before.empty() || after.empty() ||
            CompareStringOrdinal(before.c_str(), static_cast<int>(before.size()), after.c_str(),
                                 static_cast<int>(after.size()), TRUE) != CSTR_EQUAL;
    return 0;
}
