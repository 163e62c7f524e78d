#include "files/file_reasons.hpp"

#include "files/file_error.hpp"
#include "files/read_bound.hpp"

#include <cstring>
#include <string>

namespace {

struct Reason {
    bool own; // one of the program's FileError reasons, or else an errno value
    int value;
    const char* screen;
    const char* check; // nullptr: the C library's words for the errno value
};

// READ_MAX is 64 KiB; the words say so, and a static_assert keeps them true.
static_assert(READ_MAX == 64 * 1024);

constexpr Reason REASONS[] = {
    {true, static_cast<int>(FileError::NotRegular), "IT IS NOT A REGULAR FILE",
     "not a regular file"},
    {true, static_cast<int>(FileError::ReadOnly), "THE FILE IS READ-ONLY", "the file is read-only"},
    // It changed again between the question and the save.
    {true, static_cast<int>(FileError::Changed), "IT CHANGED ON DISK", "it changed on disk"},
    {true, static_cast<int>(FileError::NoList), "NO LIST IN ITS FIRST 64 KIB",
     "no list: its text runs on past the 64 KiB a load reads"},
    {false, ENOSPC, "THE DISK IS FULL", nullptr},
    {false, EDQUOT, "THE DISK IS FULL", nullptr},
    // Past the file-size limit (ulimit -f), or a quota that counts it so.
    {false, EFBIG, "THE FILE IS TOO LARGE FOR A LIMIT", nullptr},
    {false, EACCES, "PERMISSION DENIED", nullptr},
    {false, EPERM, "PERMISSION DENIED", nullptr},
    {false, EROFS, "THE DISK IS READ-ONLY", nullptr},
    {false, ENOENT, "NO SUCH DIRECTORY", nullptr},
    {false, ENOTDIR, "NO SUCH DIRECTORY", nullptr},
    {false, ENAMETOOLONG, "THE NAME IS TOO LONG", nullptr},
    {false, EISDIR, "IT IS A DIRECTORY", "is a directory"},
    {false, ELOOP, "TOO MANY LINKS", nullptr},
    // Of a longer text written in place, where nothing else keeps the file whole.
    {false, EOPNOTSUPP, "THE DISK CANNOT RESERVE ROOM", nullptr},
};

constexpr const char* SCREEN_OTHER = "THE DISK REPORTED AN ERROR";

const Reason* find(std::error_code error) {
    const bool own = error.category() == file_error_category();
    if (!own && error.category() != std::generic_category()) {
        return nullptr;
    }
    for (const Reason& reason : REASONS) {
        if (reason.own == own && reason.value == error.value()) {
            return &reason;
        }
    }
    return nullptr;
}

class FileErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "zibedit file"; }
    std::string message(int value) const override { return check_reason({value, *this}); }
};

} // namespace

const std::error_category& file_error_category() noexcept {
    static const FileErrorCategory category;
    return category;
}

const char* screen_reason(std::error_code error) {
    const Reason* reason = find(error);
    return reason != nullptr ? reason->screen : SCREEN_OTHER;
}

const char* check_reason(std::error_code error) {
    const Reason* reason = find(error);
    if (reason != nullptr && reason->check != nullptr) {
        return reason->check;
    }
    if (error.category() == file_error_category()) {
        return "unknown reason";
    }
    return std::strerror(error.value());
}
