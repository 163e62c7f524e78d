// The key log on Windows: the file ZIBEDIT_KEYLOG names, appended to, opened only if it is a
// file on a disk (no device, pipe or console) and no link or junction, which is the nearest
// Windows has to "a regular file of the user's own".
#include "loop/key_log.hpp"

#include "input/key_log_line.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <windows.h>

namespace {

void refuse(const char* why) {
    std::fprintf(stderr, "zibedit: no key log: cannot open the file ZIBEDIT_KEYLOG names: %s\n",
                 why);
}

// Windows counts time in 100 ns steps since 1601; the log's line counts from 1970, in UTC.
constexpr unsigned long long TICKS_PER_MS = 10'000;
constexpr unsigned long long EPOCH_1970_MS = 11'644'473'600'000ULL;

KeyLogTime now() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    const unsigned long long ms = ticks / TICKS_PER_MS - EPOCH_1970_MS;
    return {static_cast<long long>(ms / 1000), static_cast<int>(ms % 1000)};
}

} // namespace

void KeyLog::open_from_environment() {
    // The name as the system holds it, in UTF-16: no code page between.
    const wchar_t* path = _wgetenv(L"ZIBEDIT_KEYLOG");
    if (path == nullptr || *path == L'\0' || active()) {
        return;
    }
    // A link or a junction is opened as itself, never followed, and then refused.
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        refuse(GetLastError() == ERROR_ACCESS_DENIED ? "access is denied"
                                                     : "the system refused to open it");
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const char* why = nullptr;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        why = "it is not a file on a disk";
    } else if (GetFileInformationByHandle(file, &info) == 0) {
        why = "its attributes cannot be read";
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        why = "it is a link";
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = "it is a directory";
    }
    if (why != nullptr) {
        refuse(why);
        CloseHandle(file);
        return;
    }
    handle_ = file;
}

void KeyLog::record(std::span<const std::uint8_t> received, std::span<const std::uint8_t> given) {
    if (!active()) {
        return;
    }
    std::array<char, KEY_LOG_LINE_MAX> line;
    const std::size_t length = format_key_log_line(now(), received, given, line);
    DWORD wrote = 0;
    // A log that cannot be written (a full disk) is given up rather than retried at every key.
    if (WriteFile(handle_, line.data(), static_cast<DWORD>(length), &wrote, nullptr) == 0 ||
        wrote != length) {
        close();
    }
}

void KeyLog::close() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}
