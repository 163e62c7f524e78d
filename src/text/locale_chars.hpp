// One character at a time between the locale's character set and Unicode: the step that the
// name and line conversions take for every character outside ASCII. On a POSIX system it is
// the C library's, under the locale the caller set (LC_CTYPE), inline here as the callers had it
// before there was a choice; on Windows the program's own text is UTF-8 whatever the C library's
// locale (msvcrt has no UTF-8 locale), so the step is UTF-8's there (locale_chars_windows.cpp).
#pragma once

#include <cstddef>
#include <cwchar>

// As mbrtowc: reads the character at text, at most n bytes, into ch and returns its length; or
// (std::size_t)-1 for bytes that are no character of the set, (std::size_t)-2 for a character
// cut off at n, 0 for the NUL character. state is the shift state, which the caller resets
// after a failure.
std::size_t locale_char_from(char32_t& ch, const char* text, std::size_t n, std::mbstate_t& state);

// As wcrtomb: writes ch in the locale's set into out (room for MB_LEN_MAX bytes) and returns
// its length, or (std::size_t)-1 when the set has no such character. ch 0 writes what returns
// the set to its initial shift state, then a NUL.
std::size_t locale_char_to(char* out, char32_t ch, std::mbstate_t& state);

// Whether state is the initial shift state, in which ASCII bytes stand for themselves.
bool locale_state_initial(const std::mbstate_t& state);

#ifndef _WIN32
// The C library's conversions know every character set the system has a locale for, UTF-8 and
// the single-byte ones alike, and keep to the stack (iconv_open would allocate on every use).
inline std::size_t locale_char_from(char32_t& ch, const char* text, std::size_t n,
                                    std::mbstate_t& state) {
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, text, n, &state);
    ch = static_cast<char32_t>(wide);
    return used;
}

inline std::size_t locale_char_to(char* out, char32_t ch, std::mbstate_t& state) {
    return std::wcrtomb(out, static_cast<wchar_t>(ch), &state);
}

inline bool locale_state_initial(const std::mbstate_t& state) {
    return std::mbsinit(&state) != 0;
}
#endif
