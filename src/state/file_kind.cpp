#include "state/file_kind.hpp"

#include <cstddef>

namespace {

struct KindInfo {
    const char* pattern;
    const char* display_name;
};

// Indexed by FileKind; the only list of the kinds and their patterns.
constexpr KindInfo KINDS[] = {
    {"", ""},
    {"*.DFT", "Default"},
    {"*.XJB", "Exclude"},
    {"*.JBK", "Include"},
};

constexpr auto PATTERNS = [] {
    std::array<const char*, FILE_KINDS.size()> patterns{};
    for (std::size_t i = 0; i < FILE_KINDS.size(); ++i) {
        patterns[i] = KINDS[FILE_KINDS[i]].pattern;
    }
    return patterns;
}();

const KindInfo& info(FileKind kind) {
    return (kind >= KIND_DEFAULT && kind <= KIND_INCLUDE) ? KINDS[kind] : KINDS[0];
}

} // namespace

const char* kind_pattern(FileKind kind) {
    return info(kind).pattern;
}
const char* kind_display_name(FileKind kind) {
    return info(kind).display_name;
}
std::span<const char* const> kind_patterns() {
    return PATTERNS;
}
