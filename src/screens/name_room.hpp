// How many cells a file name may take where a screen prints it, so no text runs off the row.
#pragma once

#include "pc/screen.hpp"

#include <cstddef>
#include <string_view>

// The cells a name may take in a text printed from column on whose one "%s" is the name, so that
// the text and `after` more cells (what follows it on the row) still end at column 80.
constexpr std::size_t name_room(int column, std::string_view format, std::size_t after = 0) {
    const std::size_t fixed = format.size() - std::string_view("%s").size() + after;
    const auto columns_left = static_cast<std::size_t>(SCREEN_COLUMNS - column + 1);
    return fixed < columns_left ? columns_left - fixed : 1;
}
