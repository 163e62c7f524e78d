// The three kinds of settings file the editor knows.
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

// The directory search pattern of a kind, such as "*.XJB"; empty for KIND_NONE.
const char* kind_pattern(FileKind kind);
// The name shown for a kind, such as "Exclude"; empty for KIND_NONE.
const char* kind_display_name(FileKind kind);
// Every kind's pattern, in the order of FILE_KINDS.
std::span<const char* const> kind_patterns();
