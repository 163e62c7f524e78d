/*
 * Builds the pattern table at compile time, so the returned span views static storage and never
 * dangles.
 */
#include "state/file_kind.hpp"

#include <cstddef>

namespace {

constexpr auto PATTERNS = [] {
    std::array<const char*, FILE_KINDS.size()> patterns{};
    for (std::size_t i = 0; i < FILE_KINDS.size(); ++i) {
        patterns[i] = kind_pattern(FILE_KINDS[i]);
    }
    return patterns;
}();

} // namespace

std::span<const char* const> kind_patterns() {
    return PATTERNS;
}
