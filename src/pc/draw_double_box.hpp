#pragma once

#include "pc/screen.hpp"

#include <cstdint>

// Draws a double-line frame centred across the screen, spanning width + 1 columns and height + 1
// rows from row top, in the current attribute. The inside is left as it is.
void draw_double_box(Screen& screen, std::int16_t top, std::int16_t width, std::int16_t height);
