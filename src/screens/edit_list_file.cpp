#include "screens/edit_list_file.hpp"

#include "files/list_edit.hpp"
#include "files/list_file.hpp"
#include "pc/keyboard.hpp"
#include "screens/load_list_file.hpp"
#include "screens/name_room.hpp"
#include "screens/save_prompt.hpp"
#include "state/defaults_settings.hpp"
#include "state/number_rule.hpp"
#include "text/name_text.hpp"

namespace {

constexpr const char* HEADER_TEXT = "Editing the File %s";
constexpr const char* LINE_NUMBER_TEXT = "Ln# %d";
constexpr const char* LINE_TEXT = "  %s";
constexpr const char* ADD_HINT_TEXT = "To Add a New Line, Press %d";
constexpr const char* PROMPT_TEXT = "Replace Which Line #: ";
constexpr const char* NOT_VALID_KEY_TEXT = " NOT A VALID LINE NUMBER, PRESS A KEY ";
constexpr const char* NOT_VALID_ADD_TEXT = " NOT A VALID LINE NUMBER, ADD A LINE? ";
constexpr const char* ANSWER_TEXT = " N/y ";
constexpr const char* LIST_FULL_TEXT = " THE LIST IS FULL (20 LINES), PRESS A KEY ";
constexpr const char* BLANK_LINE_HINT_TEXT = "Press the Space Bar + Enter for a Blank Line";
constexpr const char* OLD_LINE_TEXT = "Old Line: %s";
constexpr const char* NEW_LINE_TEXT = "New Line: ";
constexpr const char* BLANK_57 = "                                                         ";

// Where the legend puts each setting's text (state/defaults_settings.hpp), and below the last
// the values it allows.
struct LegendSpot {
    int column;
    int row;
};
constexpr LegendSpot LEGEND_SPOTS[DEFAULTS_SETTING_COUNT] = {
    {10, 21}, {10, 22}, {10, 23}, {50, 21}, {50, 22},
};
constexpr LegendSpot LEGEND_VALUES_SPOT = {50, 23};

constexpr int LIST_FIRST_ROW = 3;
constexpr int LIST_COLUMN = 10;
constexpr int PROMPT_COLUMN = 25;
constexpr int PROMPT_ROW = 20;
constexpr int HINT_ROW = 22; // the add hint, below the prompt
// Where the prompt row is wiped after a refusal or before a replacement.
constexpr int WIPE_COLUMN = 30;
constexpr int HEADER_COLUMN = 30;
// A long name ends at the row's end rather than wrapping onto row 2.
constexpr std::size_t HEADER_NAME_WIDTH = name_room(HEADER_COLUMN, HEADER_TEXT);

void draw_line(Screen& screen, int row, int number, const char* text) {
    screen_goto(screen, LIST_COLUMN, row);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, LINE_NUMBER_TEXT, number);
    screen_set_attr(screen, ATTR_NORMAL);
    screen_print(screen, LINE_TEXT, text);
}

// The defaults file's legend: each setting's text, then the last setting's values in brackets.
void draw_legend(Screen& screen) {
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    for (std::size_t i = 0; i < DEFAULTS_SETTING_COUNT; ++i) {
        screen_goto(screen, LEGEND_SPOTS[i].column, LEGEND_SPOTS[i].row);
        screen_print(screen, DEFAULTS_SETTINGS[i].legend);
    }
    screen_goto(screen, LEGEND_VALUES_SPOT.column, LEGEND_VALUES_SPOT.row);
    const char* before = "(";
    for (const char* value : DEFAULTS_SETTINGS.back().allowed) {
        screen_print(screen, "%s%s", before, value);
        before = ", ";
    }
    screen_print(screen, ")");
    screen_set_attr(screen, ATTR_NORMAL);
}

void draw_edit_screen(Screen& screen, const EditState& state) {
    const bool defaults = state.kind == KIND_DEFAULT;
    screen_clear(screen);
    screen_goto(screen, HEADER_COLUMN, 1);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, HEADER_TEXT, name_cells(state.chosen_name(), HEADER_NAME_WIDTH).glyphs());
    screen_set_attr(screen, ATTR_NORMAL);

    int row = LIST_FIRST_ROW;
    for (int n = 1; n <= state.line_count; ++n) {
        draw_line(screen, row++, n, state.line_table[static_cast<std::size_t>(n - 1)].data());
    }

    if (!defaults) {
        screen_goto(screen, PROMPT_COLUMN, HINT_ROW);
        screen_print(screen, ADD_HINT_TEXT, state.line_count + 1);
        return;
    }
    draw_legend(screen);
}

// Asks for a new line's text at the prompt row; the input may be empty. Escape leaves it empty,
// so the line stays as it was: an Escape byte saved in a settings line means nothing to the
// backup program.
template <std::size_t M> void read_new_line(Console& con, LineBuffer<M>& input) {
    screen_goto(con.screen, 1, PROMPT_ROW);
    screen_clear_eol(con.screen);
    screen_goto(con.screen, 10, PROMPT_ROW);
    screen_print(con.screen, NEW_LINE_TEXT);
    line_get_or_escape(con, input);
}

// A number that names no line; exclude and include lists may grow by one instead.
// Returns true when a line was added.
bool refuse_or_add(Console& con, EditState& state) {
    Screen& screen = con.screen;
    screen_goto(screen, PROMPT_COLUMN, PROMPT_ROW);
    screen_print(screen, BLANK_57);
    screen_goto(screen, PROMPT_COLUMN, HINT_ROW);
    screen_print(screen, BLANK_57);
    screen_goto(screen, PROMPT_COLUMN, PROMPT_ROW);
    screen_set_attr(screen, ATTR_ALERT);
    bool added = false;
    const bool full = static_cast<std::size_t>(state.line_count) >= LINE_TABLE_SIZE;
    if (!takes_added_lines(state.kind) || full) {
        // A full table has no slot left, so it is refused outright rather than asked about.
        screen_print(screen,
                     full && takes_added_lines(state.kind) ? LIST_FULL_TEXT : NOT_VALID_KEY_TEXT);
        screen_set_attr(screen, ATTR_NORMAL);
        key_get(con);
    } else {
        screen_print(screen, NOT_VALID_ADD_TEXT);
        screen_set_attr(screen, ATTR_NORMAL);
        screen_print(screen, ANSWER_TEXT);
        const std::uint8_t answer = key_get_echo(con);
        if (answer == 'Y' || answer == 'y') {
            LineBuffer<LINE_TEXT_MAX + 1> input;
            read_new_line(con, input);
            if (!input.empty()) {
                store_added_line(state.line_table[static_cast<std::size_t>(state.line_count)],
                                 input.text());
                ++state.line_count;
                added = true;
            }
        }
    }
    screen_goto(screen, WIPE_COLUMN, PROMPT_ROW);
    screen_print(screen, BLANK_57);
    return added;
}

// Replaces line n (1 to line_count). Returns true when new text was stored.
bool replace_line(Console& con, EditState& state, int n) {
    Screen& screen = con.screen;
    LineSlot& slot = state.line_table[static_cast<std::size_t>(n - 1)];
    screen_goto(screen, 18, 12);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, BLANK_LINE_HINT_TEXT);
    screen_set_attr(screen, ATTR_NORMAL);
    screen_goto(screen, WIPE_COLUMN, PROMPT_ROW);
    screen_print(screen, BLANK_57);
    screen_goto(screen, 10, 18);
    screen_print(screen, OLD_LINE_TEXT, slot.data());
    LineBuffer<LINE_TEXT_MAX + 1> input;
    read_new_line(con, input);
    if (input.empty()) {
        return false;
    }
    store_replaced_line(slot, input.text());
    return true;
}

} // namespace

void edit_list_file(Console& con, EditState& state) {
    Screen& screen = con.screen;
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    const char* name = state.chosen_name();
    if (!load_list_file(con, state, name)) {
        return;
    }
    state.line_count = static_cast<std::int16_t>(first_screen_lines(state.line_table, state.kind));
    bool changed = false;
    for (;;) {
        draw_edit_screen(screen, state);
        screen_goto(screen, PROMPT_COLUMN, PROMPT_ROW);
        screen_print(screen, PROMPT_TEXT);
        screen_cursor(screen, CURSOR_NORMAL);
        LineBuffer<3> input;
        const char* text = line_get(con, input);
        if (input.empty()) {
            break;
        }
        const int n = read_number(text);
        // Numbers below 1 name no line either, and are refused in the same way.
        if (n < 1 || n > state.line_count) {
            changed |= refuse_or_add(con, state);
        } else {
            changed |= replace_line(con, state, n);
        }
        // What the next screen shows: an added line, and with it any lines a comment-only
        // line hid until then.
        state.line_count = static_cast<std::int16_t>(list_length(state.line_table));
    }
    if (changed) {
        save_prompt(con, state);
    }
}
