// The three kinds of settings file the editor knows: the only list of them and their patterns.
#pragma once

#include <array>
#include <cstdint>
#include <span>

enum FileKind : std::int16_t {
    KIND_NONE = 0,
    KIND_DEFAULT = 1,
    KIND_EXCLUDE = 2,
    KIND_INCLUDE = 3,
};

// Every kind, in the menu's order.
inline constexpr std::array<FileKind, 3> FILE_KINDS = {KIND_DEFAULT, KIND_EXCLUDE, KIND_INCLUDE};

namespace file_kind_detail {

struct KindInfo {
    const char* pattern;
    const char* display_name;
};

// Indexed by FileKind.
inline constexpr KindInfo KINDS[] = {
    {"", ""},
    {"*.DFT", "Default"},
    {"*.XJB", "Exclude"},
    {"*.JBK", "Include"},
};

constexpr const KindInfo& info(FileKind kind) {
    return (kind >= KIND_DEFAULT && kind <= KIND_INCLUDE) ? KINDS[kind] : KINDS[0];
}

} // namespace file_kind_detail

// The directory search pattern of a kind, such as "*.XJB"; empty for KIND_NONE.
constexpr const char* kind_pattern(FileKind kind) {
    return file_kind_detail::info(kind).pattern;
}
// The extension of a kind's files, such as "XJB": its pattern after "*."; empty for KIND_NONE.
constexpr const char* kind_extension(FileKind kind) {
    return kind == KIND_NONE ? "" : kind_pattern(kind) + 2;
}
// The name shown for a kind, such as "Exclude"; empty for KIND_NONE.
constexpr const char* kind_display_name(FileKind kind) {
    return file_kind_detail::info(kind).display_name;
}
// Every kind's pattern, in the order of FILE_KINDS.
std::span<const char* const> kind_patterns();
