#include "text/escape_name.hpp"

#include <cstring>
#include <langinfo.h>

// The character steps themselves are the C library's, inline in text/locale_chars.hpp.

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}
