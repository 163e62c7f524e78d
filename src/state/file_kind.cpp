#include "state/file_kind.hpp"

namespace {

struct KindInfo {
    const char* pattern;
    const char* display_name;
};

constexpr KindInfo KINDS[] = {
    {"", ""},
    {"*.DFT", "Default"},
    {"*.XJB", "Exclude"},
    {"*.JBK", "Include"},
};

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
