#include "files/file_reasons.hpp"

#include "files/file_error.hpp"
#include "files/read_bound.hpp"

#include <array>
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
    {false, EIO, "THE DISK REPORTED AN ERROR", nullptr},
    // A lease another program holds on the file (opened without waiting for it to let go), or
    // on Windows a file another program holds open without sharing it.
    {false, EAGAIN, "THE FILE IS IN USE", "the file is in use by another program"},
    {false, ENOSPC, "THE DISK IS FULL", nullptr},
#ifdef EDQUOT // a quota the system counts apart (Windows tells a quota as a full disk)
    {false, EDQUOT, "THE DISK IS FULL", nullptr},
#endif
    // Past the file-size limit (ulimit -f), or a quota that counts it so.
    {false, EFBIG, "THE FILE PASSES A SIZE LIMIT", nullptr},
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

// A reason the table lacks that is no errno value: never shown while the table is whole.
constexpr const char* SCREEN_OTHER = "THE FILE COULD NOT BE USED";

// The C library's words for an errno value, in capitals, cut after the last word that fits the
// screen's room. The program reads its messages in the "C" locale: they are ASCII.
const char* system_words(int value) {
    static std::array<char, SCREEN_REASON_MAX + 1> words;
    const char* text = std::strerror(value);
    std::size_t length = strnlen(text, SCREEN_REASON_MAX + 1);
    if (length > SCREEN_REASON_MAX) {
        length = SCREEN_REASON_MAX;
        while (length > 0 && text[length] != ' ') {
            --length;
        }
        if (length == 0) {
            length = SCREEN_REASON_MAX; // one word longer than the room: cut within it
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        words[i] = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 'a' + 'A')
                   : c >= ' ' && c < 0x7F ? static_cast<char>(c)
                                          : '?';
    }
    words[length] = '\0';
    return words.data();
}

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
    if (const Reason* reason = find(error)) {
        return reason->screen;
    }
    const bool errno_value =
        error.category() == std::generic_category() || error.category() == std::system_category();
    return errno_value ? system_words(error.value()) : SCREEN_OTHER;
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
