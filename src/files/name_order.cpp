#include "files/name_order.hpp"

#include <cstddef>
#include <cstring>

namespace {

// As DOS kept names: in upper case, so '_' and the other marks after 'Z' sort after the letters.
unsigned char folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Below, at or above 0: a's n_a bytes against b's n_b, case ignored; a shorter text that starts
// the longer one comes first.
int compare_folded(const char* a, std::size_t n_a, const char* b, std::size_t n_b) {
    for (std::size_t i = 0; i < n_a && i < n_b; ++i) {
        if (folded(a[i]) != folded(b[i])) {
            return folded(a[i]) < folded(b[i]) ? -1 : 1;
        }
    }
    return n_a < n_b ? -1 : n_a > n_b ? 1 : 0;
}

// The length of the name before its extension's dot; the whole name when it has none.
std::size_t stem_length(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
}

} // namespace

bool name_before(const char* a, const char* b) {
    const std::size_t stem_a = stem_length(a);
    const std::size_t stem_b = stem_length(b);
    if (const int by_stem = compare_folded(a, stem_a, b, stem_b); by_stem != 0) {
        return by_stem < 0;
    }
    const char* ext_a = a + stem_a;
    const char* ext_b = b + stem_b;
    if (const int by_ext = compare_folded(ext_a, std::strlen(ext_a), ext_b, std::strlen(ext_b));
        by_ext != 0) {
        return by_ext < 0;
    }
    return std::strcmp(a, b) < 0;
}

std::uint64_t name_order_key(const char* name) {
    // A stem shorter than eight bytes is filled out with zero bytes, below every byte a name
    // holds: so it comes before the longer stems it starts, as compare_folded has it.
    constexpr std::size_t KEY_BYTES = sizeof(std::uint64_t);
    const std::size_t stem = stem_length(name);
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < KEY_BYTES; ++i) {
        key = key << 8U | (i < stem ? folded(name[i]) : 0U);
    }
    return key;
}
