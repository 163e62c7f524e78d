// A picture of the PC text screen as an SVG document: the 16 colours of the PC's colour text
// mode and the code page 437 glyphs, cell for cell, for the README and the manual's readers.
#pragma once

#include "pc/screen.hpp"

#include <string>

// The whole 80x25 screen, with the cursor drawn as the PC's underline where it is shown.
// The same screen always gives the same bytes, so pictures can be compared with a fresh run.
std::string screen_to_svg(const Screen& screen, const std::string& title);
