#include "sys/dir_entries.hpp"

#include <cstring>
#include <windows.h>

// The search handle is stream_; block_ holds the search's record first, where the first entry
// waits until it is asked for (pos_ 1), and after it the UTF-8 name next() gives.
namespace {

constexpr std::size_t NAME_AT = (sizeof(WIN32_FIND_DATAW) + 7) / 8 * 8;
// "<directory>\*" in UTF-16, on the stack: the chooser allocates nothing.
constexpr std::size_t PATTERN_MAX = 1024;

} // namespace

DirEntries::DirEntries(const char* directory) {
    static_assert(NAME_AT + 3 * MAX_PATH + 1 <= sizeof block_);
    wchar_t pattern[PATTERN_MAX];
    const int length = static_cast<int>(std::strlen(directory));
    int units = length == 0 ? 0
                            : MultiByteToWideChar(CP_UTF8, 0, directory, length, pattern,
                                                  static_cast<int>(PATTERN_MAX) - 3);
    if (length != 0 && units == 0) {
        return;
    }
    if (units > 0 && pattern[units - 1] != L'\\' && pattern[units - 1] != L'/') {
        pattern[units++] = L'\\';
    }
    pattern[units++] = L'*';
    pattern[units] = L'\0';
    WIN32_FIND_DATAW found{};
    // The basic record leaves the short 8.3 names out: a pattern is matched against the names
    // themselves, never against a short name the system made up for one.
    HANDLE search = FindFirstFileExW(pattern, FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            fd_ = 0; // a directory with no entry at all (a drive's root may have none)
        }
        return;
    }
    fd_ = 0;
    stream_ = search;
    std::memcpy(block_.data(), &found, sizeof found);
    pos_ = 1;
}

DirEntries::~DirEntries() {
    if (stream_ != nullptr) {
        FindClose(static_cast<HANDLE>(stream_));
    }
}

const char* DirEntries::next(unsigned char& type) {
    if (stream_ == nullptr) {
        return nullptr;
    }
    WIN32_FIND_DATAW found{};
    if (pos_ == 1) {
        std::memcpy(&found, block_.data(), sizeof found);
        pos_ = 0;
    } else if (!FindNextFileW(static_cast<HANDLE>(stream_), &found)) {
        return nullptr;
    }
    char* name = block_.data() + NAME_AT;
    const int room = static_cast<int>(block_.size() - NAME_AT - 1);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, room, nullptr, nullptr);
    if (bytes == 0) {
        name[0] = '\0'; // cannot happen for a name of MAX_PATH units; an empty name fits nothing
    }
    type = static_cast<unsigned char>(found.dwFileAttributes & 0xFF);
    return name;
}

int DirEntries::fd() const {
    return fd_;
}
