// One character at a time between the locale's character set and the wide characters: the step
// that the name and line conversions take for every character outside ASCII, each as the C
// library's function of that name has it. On a POSIX system it is the C library's, under the
// locale the caller set (LC_CTYPE), inline so that the conversions compile as they call it
// directly. On Windows the program's own text is UTF-8 whatever the C library's locale (msvcrt
// has no UTF-8 locale), so the step is UTF-8's there (locale_chars_windows.cpp); its 16-bit
// wchar_t holds what code page 437 has, and a character past U+FFFF reads as U+FFFD, which
// code page 437 lacks as well.
#pragma once

#include <cstddef>
#include <cwchar>

#ifdef _WIN32
std::size_t locale_mbrtowc(wchar_t* ch, const char* text, std::size_t n, std::mbstate_t* state);
std::size_t locale_wcrtomb(char* out, wchar_t ch, std::mbstate_t* state);
int locale_mbsinit(const std::mbstate_t* state);
#else
inline std::size_t locale_mbrtowc(wchar_t* ch, const char* text, std::size_t n,
                                  std::mbstate_t* state) {
    return std::mbrtowc(ch, text, n, state);
}
inline std::size_t locale_wcrtomb(char* out, wchar_t ch, std::mbstate_t* state) {
    return std::wcrtomb(out, ch, state);
}
inline int locale_mbsinit(const std::mbstate_t* state) {
    return std::mbsinit(state);
}
#endif
