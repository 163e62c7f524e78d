// Reading the screen model back in tests: text by position, and whole-screen pictures that read
// like the screen itself.
#pragma once

#include "pc/screen.hpp"

#include <string>
#include <vector>

// The raw bytes of len cells from (col, row), staying on that row.
std::string text_at(const Screen& screen, int col, int row, int len);
// A whole row with trailing blanks removed.
std::string row_text(const Screen& screen, int row);
// Every row, trailing blanks removed, frame bytes shown as their box-drawing characters.
std::vector<std::string> screen_picture(const Screen& screen);
// One letter a cell for its attribute: N normal, H highlight, T title, A alert, . start-up grey,
// ? anything else.
std::vector<std::string> attr_picture(const Screen& screen);
// The attribute letters of len cells from (col, row).
std::string attrs_at(const Screen& screen, int col, int row, int len);
// True when the text appears anywhere on the row.
bool row_has(const Screen& screen, int row, const std::string& text);
// The row holding text, or 0.
int find_row(const Screen& screen, const std::string& text);
