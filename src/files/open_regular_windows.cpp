#include "files/open_regular.hpp"

#include "files/file_error.hpp"
#include "files/file_facts_stamp.hpp"
#include "sys/wide_text.hpp"
#include "sys/windows_files.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Opened sharing everything, so that the program never stands in another's way while it reads;
// a file another program holds without sharing it is EAGAIN, which the reasons tell as a file in
// use. A device's name (CON, NUL, COM1) opens as a character device: no regular file.
UniqueFd open_regular_file(const char* name, std::error_code& error, FileStamp* stamp) {
    const std::wstring wide = utf16_from_utf8(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = errno_code(EISDIR);
        return UniqueFd();
    }
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = errno_code(last_windows_errno());
        return UniqueFd();
    }
    FileFacts facts;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = FileError::NotRegular;
    } else if (!file_facts(handle, facts)) {
        error = errno_code(last_windows_errno());
    } else if ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = errno_code(EISDIR);
    }
    if (error) {
        CloseHandle(handle);
        return UniqueFd();
    }
    // The C runtime's descriptor takes the handle: closing it closes the handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        error = errno_code(EMFILE);
        return UniqueFd();
    }
    if (stamp != nullptr) {
        *stamp = file_stamp_of(facts);
    }
    return UniqueFd(fd);
}
