#include "sys/windows_files.hpp"

#include "sys/wide_text.hpp"
#include "sys/windows_file_calls.hpp"

#include <cerrno>
#include <cwchar>
#include <windows.h>

namespace {

std::int64_t ticks(const LARGE_INTEGER& time) {
    return static_cast<std::int64_t>(time.QuadPart);
}

} // namespace

bool file_facts(void* handle, FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        return false;
    }
    facts.volume_serial = info.dwVolumeSerialNumber;
    facts.file_index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    facts.size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    facts.last_write = ticks(basic.LastWriteTime);
    facts.change = ticks(basic.ChangeTime);
    facts.attributes = info.dwFileAttributes;
    facts.links = info.nNumberOfLinks;
    return true;
}

int errno_of_windows_error(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_INVALID_NAME: // a character no Windows name may hold (?, *, <, >, |, ...)
    case ERROR_BAD_PATHNAME:
        return EINVAL;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EAGAIN;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return EOPNOTSUPP;
    default:
        return EIO;
    }
}

int last_windows_errno() {
    return errno_of_windows_error(GetLastError());
}

bool final_path(void* handle, char* path, std::size_t size) {
    wchar_t wide[MAX_PATH * 4];
    const DWORD units = GetFinalPathNameByHandleW(handle, wide, MAX_PATH * 4,
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (units == 0 || units >= MAX_PATH * 4 || size == 0) {
        return false;
    }
    const wchar_t* from = wide;
    if (std::wcsncmp(from, L"\\\\?\\UNC\\", 8) == 0) {
        from += 6; // "\\server\share" again: the two backslashes before UNC kept
        wide[6] = L'\\';
    } else if (std::wcsncmp(from, L"\\\\?\\", 4) == 0) {
        from += 4;
    }
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, from, -1, path, static_cast<int>(size), nullptr, nullptr);
    if (bytes == 0) {
        path[0] = '\0';
        return false;
    }
    return true;
}

std::wstring long_path_of(const char* final) {
    const std::wstring path = utf16_from_utf8(final);
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        return L"\\\\?\\UNC\\" + path.substr(2);
    }
    return L"\\\\?\\" + path;
}

namespace {

int system_replace(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup) {
    return ReplaceFileW(replaced, replacement, backup, 0, nullptr, nullptr);
}
int system_move(const wchar_t* from, const wchar_t* to, unsigned long flags) {
    return MoveFileExW(from, to, flags);
}
int system_remove(const wchar_t* path) {
    return DeleteFileW(path);
}

} // namespace

WindowsFileCalls system_file_calls() {
    return {&system_replace, &system_move, &system_remove};
}

WindowsFileCalls& windows_file_calls() {
    static WindowsFileCalls calls = system_file_calls();
    return calls;
}
