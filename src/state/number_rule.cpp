/*
 * Parses typed text in one forward pass that stops at the first non-digit and reports no error.
 */
#include "state/number_rule.hpp"

std::int16_t read_number(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic wraps exactly as the 16-bit original did, without overflow.
    std::uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Typed 70000 wraps to 4464 here; 40000 fits, but the final cast makes it -25536.
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    }
    if (negative) {
        value = static_cast<std::uint16_t>(0u - value);
    }
    return static_cast<std::int16_t>(value);
}
