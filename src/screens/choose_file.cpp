#include "screens/choose_file.hpp"

#include "files/dir_search.hpp"
#include "files/name_order.hpp"
#include "pc/keyboard.hpp"
#include "screens/name_room.hpp"
#include "state/number_rule.hpp"
#include "text/name_text.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* NO_FILES_TEXT = "NO '%s' FILES FOUND IN THE CURRENT DIRECTORY";
constexpr const char* PROMPT_TEXT = "Please Choose One: ";
constexpr const char* NOT_VALID_TEXT = " NOT A VALID CHOICE, PRESS A KEY ";
constexpr const char* ABORT_HINT_TEXT = " Escape to Abort ";
constexpr const char* CHOICE_TEXT = "Your Choice was: %s";
constexpr const char* CONTINUE_TEXT = "Press Enter to Continue, ESCape to Abort";
constexpr const char* BLANK_44 = "                                            ";
// Above the listing, which starts on row 5, when the directory listed is not the one the program
// started in (zibedit DIR), so that the person knows whose files these are. Row 25 would be out of
// sight on a terminal of 24 rows; rows 1 to 4 are empty on every chooser screen.
constexpr const char* DIRECTORY_TEXT = "Files in %s";
constexpr int DIRECTORY_COLUMN = 10;
constexpr int DIRECTORY_ROW = 3;
constexpr std::size_t DIRECTORY_WIDTH = name_room(DIRECTORY_COLUMN, DIRECTORY_TEXT);

// The prompt and the refusal that takes its place share row 22.
constexpr int PROMPT_COLUMN = 20;
constexpr int PROMPT_ROW = 22;
constexpr int REFUSAL_COLUMN = 25;

constexpr int LIST_FIRST_ROW = 5;
constexpr int LIST_LAST_ROW = 19;
constexpr int LIST_FIRST_NAME_COLUMN = 10;
constexpr int LIST_COLUMN_STEP = 17;
constexpr int LIST_NUMBER_OFFSET = 3;
constexpr int LIST_COLUMNS = 4;
// A name takes the cells up to the blank before the next column's number, the last column's up
// to the row's end; a longer name keeps its start and its end around a '»'.
constexpr std::size_t LIST_NAME_WIDTH = LIST_COLUMN_STEP - LIST_NUMBER_OFFSET - 1;
constexpr int LAST_LIST_NAME_COLUMN =
    LIST_FIRST_NAME_COLUMN + (LIST_COLUMNS - 1) * LIST_COLUMN_STEP;
constexpr std::size_t LAST_LIST_NAME_WIDTH = SCREEN_COLUMNS - LAST_LIST_NAME_COLUMN + 1;
constexpr int CHOICE_COLUMN = 20;
constexpr int CHOICE_ROW = 23;
// A long name ends at the row's end rather than wrapping onto the hint below.
constexpr std::size_t CHOICE_NAME_WIDTH = name_room(CHOICE_COLUMN, CHOICE_TEXT);

void copy_name(NameEntry& entry, const char* name) {
    std::strncpy(entry.data(), name, entry.size() - 1);
    entry.back() = '\0';
}

bool entry_before(const NameEntry& a, const NameEntry& b) {
    return name_before(a.data(), b.data());
}

// The full table's entry that sorts last.
std::size_t last_in_order(const NameTable& table) {
    return static_cast<std::size_t>(std::max_element(table.begin(), table.end(), entry_before) -
                                    table.begin());
}

// The first sixty matches in name order, however many there are and in whatever order the
// directory gives them: once the table is full, a match that sorts before the last kept name
// takes its place.
void search_directory(EditState& state) {
    DirSearch search(".", state.pattern.data());
    std::size_t last = 0;
    while (const char* name = search.next()) {
        if (state.names_found < static_cast<int>(NAME_TABLE_SIZE)) {
            add_found_name(state, name);
            if (state.names_found == static_cast<int>(NAME_TABLE_SIZE)) {
                last = last_in_order(state.name_table);
            }
        } else if (name_before(name, state.name_table[last].data())) {
            copy_name(state.name_table[last], name);
            last = last_in_order(state.name_table);
        }
    }
    std::sort(state.name_table.begin(), state.name_table.begin() + state.names_found, entry_before);
}

// Clears the screen and says which directory it lists, when that needs saying.
void clear_and_tell_directory(Screen& screen, const EditState& state) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    if (state.listed_directory[0] == '\0') {
        return;
    }
    screen_goto(screen, DIRECTORY_COLUMN, DIRECTORY_ROW);
    screen_print(screen, DIRECTORY_TEXT,
                 name_cells_keeping_ends(state.listed_directory.data(), DIRECTORY_WIDTH).glyphs());
}

void draw_listing(Screen& screen, const EditState& state) {
    clear_and_tell_directory(screen, state);
    int row = LIST_FIRST_ROW;
    int name_column = LIST_FIRST_NAME_COLUMN;
    for (int number = 0; number <= state.last_number; ++number) {
        screen_goto(screen, name_column - LIST_NUMBER_OFFSET, row);
        screen_set_attr(screen, ATTR_ALERT);
        screen_print(screen, "%d", number);
        screen_set_attr(screen, ATTR_NORMAL);
        screen_goto(screen, name_column, row);
        const NameEntry& name = state.name_table[static_cast<std::size_t>(number)];
        const std::size_t width =
            name_column == LAST_LIST_NAME_COLUMN ? LAST_LIST_NAME_WIDTH : LIST_NAME_WIDTH;
        screen_put_glyphs(screen, name_cells_keeping_ends(name.data(), width).glyphs());
        if (++row > LIST_LAST_ROW) {
            row = LIST_FIRST_ROW;
            name_column += LIST_COLUMN_STEP;
        }
    }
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
    copy_name(state.name_table[static_cast<std::size_t>(state.names_found)], name);
    ++state.names_found;
}

const NameEntry* choose_file(Console& con, EditState& state) {
    Screen& screen = con.screen;
    search_directory(state);
    if (state.names_found == 0) {
        clear_and_tell_directory(screen, state);
        screen_goto(screen, 16, 10);
        screen_set_attr(screen, ATTR_HIGHLIGHT);
        screen_print(screen, NO_FILES_TEXT, kind_display_name(state.kind));
        screen_set_attr(screen, ATTR_NORMAL);
        key_get(con);
        return nullptr;
    }
    // Every found name is listed, numbered from 0.
    state.last_number = static_cast<std::int16_t>(state.names_found - 1);
    draw_listing(screen, state);
    if (!read_choice(con, state)) {
        return nullptr;
    }
    screen_cursor(screen, CURSOR_HIDDEN);
    screen_goto(screen, CHOICE_COLUMN, CHOICE_ROW);
    screen_print(screen, CHOICE_TEXT, name_cells(state.chosen_name(), CHOICE_NAME_WIDTH).glyphs());
    screen_goto(screen, 20, 24);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, CONTINUE_TEXT);
    screen_set_attr(screen, ATTR_NORMAL);
    if (key_get(con) == PCKEY_ESCAPE) {
        return nullptr;
    }
    return &state.name_table[static_cast<std::size_t>(state.chosen_number)];
}
