#include "text/escape_name.hpp"
#include "text/locale_chars.hpp"

#include <cstring>
#include <langinfo.h>

// The C library's conversions know every character set the system has a locale for, UTF-8 and
// the single-byte ones alike, and keep to the stack (iconv_open would allocate on every use).

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

std::size_t locale_char_from(char32_t& ch, const char* text, std::size_t n, std::mbstate_t& state) {
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, text, n, &state);
    ch = static_cast<char32_t>(wide);
    return used;
}

std::size_t locale_char_to(char* out, char32_t ch, std::mbstate_t& state) {
    return std::wcrtomb(out, static_cast<wchar_t>(ch), &state);
}

bool locale_state_initial(const std::mbstate_t& state) {
    return std::mbsinit(&state) != 0;
}
