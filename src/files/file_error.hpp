// How the file routines say what went wrong, so that the screens and the check can put it in
// their own words (file_reasons.hpp): a std::error_code holding either the errno value of the
// call that failed, in the generic category, or one of the program's own reasons below, in a
// category of their own, for what a look at the file found.
#pragma once

#include <cerrno>
#include <system_error>

enum class FileError {
    NotRegular = 1, // a FIFO, a device, a socket
    ReadOnly,       // the owner's write bit is off, or the user may not write
    Changed,        // not the file that was read: changed, replaced or gone
    NoList,         // its text runs on past what a load reads (READ_MAX): it is no list
};

const std::error_category& file_error_category() noexcept;

inline std::error_code make_error_code(FileError error) noexcept {
    return {static_cast<int>(error), file_error_category()};
}

template <> struct std::is_error_code_enum<FileError> : std::true_type {};

// An errno value as an error code.
inline std::error_code errno_code(int value) noexcept {
    return {value, std::generic_category()};
}

// The errno value of the call that just failed.
inline std::error_code last_errno() noexcept {
    return errno_code(errno);
}
