// The number rule over arbitrary text: compared with the rule read plainly, in wide arithmetic
// (skip space, tab, LF, VT, FF and CR; one optional sign; the digits after it; the value modulo
// 65536 as a signed 16-bit number), and never reading past the text's terminator.
#include "state/number_rule.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::int16_t expected_number(const char* p) {
    while (*p != '\0' && std::strchr(" \t\n\v\f\r", *p) != nullptr) {
        ++p;
    }
    std::uint64_t sign = 1;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? ~std::uint64_t{0} : 1; // -1, modulo 2^64
        ++p;
    }
    std::uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = (value * 10 + static_cast<std::uint64_t>(*p - '0')) % 65536;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value * sign));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the text and its terminator on the heap: a read past it is caught.
    const auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    if (read_number(text.get()) != expected_number(text.get())) {
        std::fprintf(stderr, "broken: read_number differs from the rule\n");
        std::abort();
    }
    return 0;
}
