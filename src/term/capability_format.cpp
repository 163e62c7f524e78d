#include "term/capability_format.hpp"

#include <cstring>

// The printf-like conversions of terminfo are %[[:]flags][width[.precision]][doxXs]; every
// other operation after a % is one character, but for %p1 (the digit), %{nn} and %'c', whose
// contents are no operations.
bool takes_numbers_only(const char* format) {
    const char* p = format;
    while ((p = std::strchr(p, '%')) != nullptr) {
        ++p;
        switch (*p) {
        case '\0':
            return true;
        case '{':
            p = std::strchr(p, '}');
            break;
        case '\'':
            // The character itself, which may be a % or a s, then the closing quote.
            p = p[1] != '\0' ? p + 2 : nullptr;
            break;
        default:
            if (*p == ':') {
                ++p;
            }
            p += std::strspn(p, "-+# 0123456789.");
            if (*p == 's' || *p == 'l') {
                return false;
            }
            break;
        }
        if (p == nullptr) {
            return true;
        }
        if (*p != '\0') {
            ++p;
        }
    }
    return true;
}
