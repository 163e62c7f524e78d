#include "editor/save_prompt.hpp"

#include "console/keyboard.hpp"
#include "editor/safe_save.hpp"
#include "state/name_text.hpp"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* CHANGES_TEXT = "You've Made Changes to the File ";
constexpr const char* SAVE_AS_TEXT = "Save the File as ";
constexpr const char* NAME_TEXT = " %s ";
constexpr const char* CHANGE_NAME_TEXT = "Change %s to: ";
constexpr const char* SAVE_ERROR_TEXT = " CANNOT SAVE '%s': %s, PRESS A KEY ";
// Short enough that the message with a typed name of 12 characters still ends by column 80.
constexpr const char* UNHELD_CHARACTER_TEXT = "THE LOCALE LACKS A CHARACTER";

// The answers, each a key letter in ATTR_ALERT and the rest of its word in ATTR_NORMAL.
constexpr const char* ANSWER_PIECES[][2] = {{"Y)", "es "}, {"A)", "bort "}, {"C)", "hange Name: "}};

enum class Answer { Yes, Abort, ChangeName };

constexpr int PROMPT_COLUMN = 10;
constexpr int CHANGES_ROW = 12;
constexpr int SAVE_AS_ROW = 14;
constexpr int CHANGE_NAME_ROW = 18;
constexpr int SAVE_ERROR_ROW = 20;
constexpr std::size_t NEW_NAME_MAX = 12;
// Each name ends by column 80. On the answers' row the answers and the cursor after them stay
// on the row; on the new-name row the typed name and the cursor do.
constexpr std::size_t CHANGES_NAME_WIDTH =
    name_room(PROMPT_COLUMN + static_cast<int>(std::string_view(CHANGES_TEXT).size()), "%s");
constexpr std::size_t answers_length() {
    std::size_t length = 0;
    for (const auto& piece : ANSWER_PIECES) {
        length += std::string_view(piece[0]).size() + std::string_view(piece[1]).size();
    }
    return length;
}
constexpr std::size_t SAVE_AS_NAME_WIDTH =
    name_room(PROMPT_COLUMN + static_cast<int>(std::string_view(SAVE_AS_TEXT).size()), NAME_TEXT,
              answers_length() + 1);
constexpr std::size_t CHANGE_NAME_WIDTH =
    name_room(PROMPT_COLUMN, CHANGE_NAME_TEXT, NEW_NAME_MAX + 1);
// An 8.3 name is never cut in the error message; a longer one makes room for the reason.
constexpr std::size_t SAVE_ERROR_NAME_MIN = 12;

void draw_prompt(Screen& screen, const char* name) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    screen_goto(screen, PROMPT_COLUMN, CHANGES_ROW);
    screen_print(screen, CHANGES_TEXT);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", name_cells(name, CHANGES_NAME_WIDTH).glyphs());
    screen_set_attr(screen, ATTR_NORMAL);
    screen_goto(screen, PROMPT_COLUMN, SAVE_AS_ROW);
    screen_print(screen, SAVE_AS_TEXT);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, NAME_TEXT, name_cells(name, SAVE_AS_NAME_WIDTH).glyphs());
    for (const auto& piece : ANSWER_PIECES) {
        screen_set_attr(screen, ATTR_ALERT);
        screen_print(screen, piece[0]);
        screen_set_attr(screen, ATTR_NORMAL);
        screen_print(screen, piece[1]);
    }
}

// Waits for one of the seven answer keys; every other key is ignored.
Answer read_answer(Console& con) {
    for (;;) {
        switch (key_get(con)) {
        case PCKEY_ESCAPE:
        case 'A':
        case 'a':
            return Answer::Abort;
        case 'Y':
        case 'y':
            return Answer::Yes;
        case 'C':
        case 'c':
            return Answer::ChangeName;
        default:
            break;
        }
    }
}

// The name's cells in the save error beside this reason (its "%s" counts as the reason's
// length), so the message ends by column 80; never fewer than an 8.3 name's.
std::size_t save_error_name_width(const char* reason) {
    const std::size_t reason_length = std::strlen(reason);
    const std::size_t placeholder = std::string_view("%s").size();
    const std::size_t room =
        name_room(PROMPT_COLUMN, SAVE_ERROR_TEXT,
                  reason_length > placeholder ? reason_length - placeholder : 0);
    return room > SAVE_ERROR_NAME_MIN ? room : SAVE_ERROR_NAME_MIN;
}

// Shows why a save failed and waits for a key.
void report_save_error(Console& con, Glyphs name, const char* reason) {
    screen_goto(con.screen, PROMPT_COLUMN, SAVE_ERROR_ROW);
    screen_set_attr(con.screen, ATTR_ALERT);
    screen_print(con.screen, SAVE_ERROR_TEXT, name, reason);
    screen_set_attr(con.screen, ATTR_NORMAL);
    key_get(con);
}

// Saves under name (the locale's bytes) and reports a failure; true when the list is safely on
// disk.
bool save_or_report(Console& con, EditState& state, const char* name) {
    const SaveResult result = save_list_file(name, state.line_table);
    if (result.ok) {
        return true;
    }
    report_save_error(con, name_cells(name, save_error_name_width(result.reason)).glyphs(),
                      result.reason);
    return false;
}

// Asks for a new name and saves under it. True when the prompt is done: saved, or an empty name.
// False brings the answers back: Escape, a name the locale's character set cannot spell, or a
// failed save.
bool save_under_new_name(Console& con, EditState& state, const char* name) {
    screen_goto(con.screen, PROMPT_COLUMN, CHANGE_NAME_ROW);
    screen_print(con.screen, CHANGE_NAME_TEXT, name_cells(name, CHANGE_NAME_WIDTH).glyphs());
    LineBuffer<NEW_NAME_MAX + 1> typed;
    if (line_get_or_escape(con, typed) == LineEnd::Escape) {
        return false;
    }
    if (typed.empty()) {
        return true;
    }
    NameEntry new_name{};
    if (!name_from_typed(typed.text(), new_name)) {
        // The typed text is CP437 already: shown as typed.
        const Glyphs shown{typed.bytes.data() + 2, typed.count()};
        report_save_error(con, shown, UNHELD_CHARACTER_TEXT);
        return false;
    }
    return save_or_report(con, state, new_name.data());
}

} // namespace

void save_prompt(Console& con, EditState& state) {
    const char* name = state.chosen_name();
    for (;;) {
        draw_prompt(con.screen, name);
        switch (read_answer(con)) {
        case Answer::Abort:
            return;
        case Answer::Yes:
            if (save_or_report(con, state, name)) {
                return;
            }
            break;
        case Answer::ChangeName:
            if (save_under_new_name(con, state, name)) {
                return;
            }
            break;
        }
    }
}
