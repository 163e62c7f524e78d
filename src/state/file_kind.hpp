// The three kinds of settings file the editor knows.
#pragma once

#include <cstdint>

enum FileKind : std::int16_t {
    KIND_NONE = 0,
    KIND_DEFAULT = 1,
    KIND_EXCLUDE = 2,
    KIND_INCLUDE = 3,
};

// The directory search pattern of a kind, such as "*.XJB"; empty for KIND_NONE.
const char* kind_pattern(FileKind kind);
// The name shown for a kind, such as "Exclude"; empty for KIND_NONE.
const char* kind_display_name(FileKind kind);
