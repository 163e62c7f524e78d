/*
 * Draws a title and a four-item menu, waits for a key and turns it into a file kind. The kind and
 * its search pattern go into the shared EditState, where choose_file looks for matches and leaves
 * the chosen name for edit_list_file. One table, MENU_ITEMS, drives both the drawing and the key
 * lookup, so the keys shown and the keys accepted stay in step.
 */
#include "screens/main_menu.hpp"

#include "pc/draw_double_box.hpp"
#include "pc/keyboard.hpp"
#include "screens/choose_file.hpp"
#include "screens/edit_list_file.hpp"

#include <cstring>

namespace {

constexpr const char* TITLE_LINES[] = {
    " ZIB - BACKUP - EDITOR v1.5 ",
    "Settings files for ZIB",
    "(c) 2026 the zibedit team",
};
constexpr const char* TITLE_BLANK = "                             "; // the box's 29 inner columns
constexpr int TITLE_BLANK_COLUMN = 25;
constexpr int TITLE_FIRST_ROW = 3;

struct MenuItem {
    char key;
    const char* number_text;
    const char* item_text;
    FileKind kind; // KIND_NONE: return to the backup program
};

constexpr MenuItem MENU_ITEMS[] = {
    {'1', " 1 ", " Edit a Defaults File", KIND_DEFAULT},
    {'2', " 2 ", " Edit an Exclude File", KIND_EXCLUDE},
    {'3', " 3 ", " Edit an Include File", KIND_INCLUDE},
    {'4', " 4 ", " Return to ZIB", KIND_NONE},
};
constexpr int MENU_FIRST_ROW = 12;
constexpr int MENU_ROW_STEP = 2;
constexpr int MENU_NUMBER_COLUMN = 26;
// The three-cell number text fills columns 26 to 28, so the item text joins it here without a gap.
constexpr int MENU_ITEM_COLUMN = 29;

// The member pointer picks which text of each item is printed, on rows 12, 14, 16 and 18.
void draw_menu_column(Screen& screen, int column, std::uint8_t attr, const char* MenuItem::*text) {
    screen_set_attr(screen, attr);
    int row = MENU_FIRST_ROW;
    for (const MenuItem& item : MENU_ITEMS) {
        screen_goto(screen, column, row);
        screen_print(screen, item.*text);
        row += MENU_ROW_STEP;
    }
}

void draw_title_screen(Screen& screen) {
    screen_cursor(screen, CURSOR_HIDDEN);
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    draw_double_box(screen, 10, 40, 10);
    screen_set_attr(screen, ATTR_TITLE);
    draw_double_box(screen, 2, 30, 4);
    int row = TITLE_FIRST_ROW;
    for (const char* line : TITLE_LINES) {
        screen_goto(screen, TITLE_BLANK_COLUMN, row);
        screen_print(screen, TITLE_BLANK);
        // Centres the line over the blanks just printed: 22 characters give (80 - 22) / 2 = column
        // 29.
        screen_goto(screen, (SCREEN_COLUMNS - static_cast<int>(std::strlen(line))) / 2, row);
        screen_print(screen, line);
        ++row;
    }
    // All the numbers first, then all the items.
    draw_menu_column(screen, MENU_NUMBER_COLUMN, ATTR_ALERT, &MenuItem::number_text);
    draw_menu_column(screen, MENU_ITEM_COLUMN, ATTR_HIGHLIGHT, &MenuItem::item_text);
    screen_set_attr(screen, ATTR_NORMAL);
}

// Waits for Escape or one of the item keys; everything else is ignored without a trace.
const MenuItem& read_menu_choice(Console& con) {
    for (;;) {
        const std::uint8_t key = key_get(con);
        if (key == PCKEY_ESCAPE) {
            // Found by position, so the return item must stay fourth in the table.
            return MENU_ITEMS[3]; // Escape is "Return to ZIB"
        }
        for (const MenuItem& item : MENU_ITEMS) {
            if (key == static_cast<std::uint8_t>(item.key)) {
                return item;
            }
        }
    }
}

// The title screen and the menu: the kind chosen, or KIND_NONE to return to the backup program.
FileKind menu_choice(Console& con) {
    draw_title_screen(con.screen);
    return read_menu_choice(con).kind;
}

} // namespace

int main_menu(Console& con, EditState& state) {
    const FileKind kind = menu_choice(con);
    if (kind != KIND_NONE) {
        state.kind = kind;
        // Must be set before choose_file, which searches the directory with it.
        std::strncpy(state.pattern.data(), kind_pattern(kind), state.pattern.size() - 1);
        // The pointer is only tested: the editor takes the name from the state.
        if (choose_file(con, state) != nullptr) {
            edit_list_file(con, state);
        }
    }
    screen_final_clear(con.screen);
    return 0;
}
