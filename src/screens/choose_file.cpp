#include "screens/choose_file.hpp"

#include "files/dir_search.hpp"
#include "pc/keyboard.hpp"
#include "screens/edit_list_file.hpp"
#include "screens/name_room.hpp"
#include "state/number_rule.hpp"
#include "text/name_text.hpp"

#include <cstring>

namespace {

constexpr const char* NO_FILES_TEXT = "NO '%s' FILES FOUND IN THE CURRENT DIRECTORY";
constexpr const char* PROMPT_TEXT = "Please Choose One: ";
constexpr const char* NOT_VALID_TEXT = " NOT A VALID CHOICE, PRESS A KEY ";
constexpr const char* ABORT_HINT_TEXT = " Escape to Abort ";
constexpr const char* CHOICE_TEXT = "Your Choice was: %s";
constexpr const char* CONTINUE_TEXT = "Press Enter to Continue, ESCape to Abort";
constexpr const char* BLANK_44 = "                                            ";

// The prompt and the refusal that takes its place share row 22.
constexpr int PROMPT_COLUMN = 20;
constexpr int PROMPT_ROW = 22;
constexpr int REFUSAL_COLUMN = 25;

constexpr int LIST_FIRST_ROW = 5;
constexpr int LIST_LAST_ROW = 19;
constexpr int LIST_FIRST_NAME_COLUMN = 10;
constexpr int LIST_COLUMN_STEP = 17;
constexpr int LIST_NUMBER_OFFSET = 3;
// An 8.3 name's width in cells; a longer name is cut to fit its column and marked with a '»'.
constexpr std::size_t LIST_NAME_WIDTH = 12;
constexpr int CHOICE_COLUMN = 20;
constexpr int CHOICE_ROW = 23;
// A long name ends at the row's end rather than wrapping onto the hint below.
constexpr std::size_t CHOICE_NAME_WIDTH = name_room(CHOICE_COLUMN, CHOICE_TEXT);

void search_directory(EditState& state) {
    DirSearch search(".", state.pattern.data());
    while (state.names_found < static_cast<int>(NAME_TABLE_SIZE)) {
        const char* name = search.next();
        if (name == nullptr) {
            break;
        }
        add_found_name(state, name);
    }
}

void draw_listing(Screen& screen, EditState& state) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    int row = LIST_FIRST_ROW;
    int name_column = LIST_FIRST_NAME_COLUMN;
    for (std::size_t i = 0; i < NAME_TABLE_SIZE && state.name_table[i][0] != '\0'; ++i) {
        screen_goto(screen, name_column - LIST_NUMBER_OFFSET, row);
        screen_set_attr(screen, ATTR_ALERT);
        screen_print(screen, "%d", state.last_number);
        screen_set_attr(screen, ATTR_NORMAL);
        screen_goto(screen, name_column, row);
        screen_put_glyphs(screen, name_cells(state.name_table[i].data(), LIST_NAME_WIDTH).glyphs());
        ++state.last_number;
        if (++row > LIST_LAST_ROW) {
            row = LIST_FIRST_ROW;
            name_column += LIST_COLUMN_STEP;
        }
    }
    --state.last_number;
}

// Shows the refusal and waits for a key; Escape there ends the program.
void refuse_choice(Console& con) {
    Screen& screen = con.screen;
    screen_goto(screen, PROMPT_COLUMN, PROMPT_ROW);
    screen_print(screen, BLANK_44);
    screen_goto(screen, REFUSAL_COLUMN, PROMPT_ROW);
    screen_cursor(screen, CURSOR_HIDDEN);
    screen_set_attr(screen, ATTR_TITLE);
    screen_print(screen, NOT_VALID_TEXT);
    screen_goto(screen, 32, 23);
    screen_set_attr(screen, ATTR_ALERT);
    screen_print(screen, ABORT_HINT_TEXT);
    screen_set_attr(screen, ATTR_NORMAL);
    const std::uint8_t key = key_get(con);
    screen_cursor(screen, CURSOR_NORMAL);
    screen_goto(screen, REFUSAL_COLUMN, PROMPT_ROW);
    screen_print(screen, BLANK_44);
    screen_goto(screen, 30, 23);
    screen_print(screen, BLANK_44);
    if (key == PCKEY_ESCAPE) {
        screen_final_clear(screen);
        end_program(0);
    }
}

// Reads choices until one names a listed file; false when the user aborted with Escape.
bool read_choice(Console& con, EditState& state) {
    for (;;) {
        screen_goto(con.screen, PROMPT_COLUMN, PROMPT_ROW);
        screen_set_attr(con.screen, ATTR_HIGHLIGHT);
        screen_print(con.screen, PROMPT_TEXT);
        screen_set_attr(con.screen, ATTR_NORMAL);
        screen_cursor(con.screen, CURSOR_NORMAL);
        LineBuffer<3> input;
        const char* text = line_get(con, input);
        state.chosen_number =
            input.empty() ? static_cast<std::int16_t>(state.last_number + 1) : read_number(text);
        if (static_cast<std::uint8_t>(text[0]) == PCKEY_ESCAPE) {
            return false;
        }
        // Below 0 is outside the table just as above the last number is.
        if (state.chosen_number >= 0 && state.chosen_number <= state.last_number) {
            return true;
        }
        refuse_choice(con);
    }
}

} // namespace

void add_found_name(EditState& state, const char* name) {
    if (state.names_found < 0 || state.names_found >= static_cast<int>(NAME_TABLE_SIZE)) {
        return;
    }
    NameEntry& entry = state.name_table[static_cast<std::size_t>(state.names_found)];
    std::strncpy(entry.data(), name, entry.size() - 1);
    entry.back() = '\0';
    ++state.names_found;
}

void choose_file(Console& con, EditState& state) {
    Screen& screen = con.screen;
    search_directory(state);
    if (state.names_found == 0) {
        screen_set_attr(screen, ATTR_NORMAL);
        screen_clear(screen);
        screen_goto(screen, 16, 10);
        screen_set_attr(screen, ATTR_HIGHLIGHT);
        screen_print(screen, NO_FILES_TEXT, kind_display_name(state.kind));
        screen_set_attr(screen, ATTR_NORMAL);
        key_get(con);
        return;
    }
    draw_listing(screen, state);
    if (!read_choice(con, state)) {
        return;
    }
    screen_cursor(screen, CURSOR_HIDDEN);
    screen_goto(screen, CHOICE_COLUMN, CHOICE_ROW);
    screen_print(screen, CHOICE_TEXT, name_cells(state.chosen_name(), CHOICE_NAME_WIDTH).glyphs());
    screen_goto(screen, 20, 24);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, CONTINUE_TEXT);
    screen_set_attr(screen, ATTR_NORMAL);
    if (key_get(con) == PCKEY_ESCAPE) {
        return;
    }
    edit_list_file(con, state);
}
