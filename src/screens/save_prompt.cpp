#include "screens/save_prompt.hpp"

#include "files/current_directory.hpp"
#include "files/file_error.hpp"
#include "files/list_file.hpp"
#include "files/list_reading.hpp"
#include "files/name_case.hpp"
#include "pc/keyboard.hpp"
#include "save/other_file.hpp"
#include "screens/name_room.hpp"
#include "screens/save_losses_row.hpp"
#include "screens/save_report.hpp"
#include "text/name_text.hpp"

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* CHANGES_TEXT = "You've Made Changes to the File ";
constexpr const char* SAVE_AS_TEXT = "Save the File as ";
constexpr const char* NAME_TEXT = " %s ";
constexpr const char* CHANGE_NAME_TEXT = "Change %s to: ";

// The answers, each a key letter in ATTR_ALERT and the rest of its word in ATTR_NORMAL.
constexpr const char* ANSWER_PIECES[][2] = {{"Y)", "es "}, {"A)", "bort "}, {"C)", "hange Name: "}};

enum class Answer { Yes, Abort, ChangeName };

constexpr int PROMPT_COLUMN = 10;
constexpr int CHANGES_ROW = 12;
constexpr int SAVE_AS_ROW = 14;
constexpr int CHANGE_NAME_ROW = 18;
// The new name takes what its row leaves after the prompt, the chosen name in it, and the cursor
// after the last character; never fewer than the PC's 12 characters (an 8.3 name), the chosen
// name cut where it leaves less. The most: a one-character chosen name.
constexpr std::size_t NEW_NAME_MIN = 12;
constexpr std::size_t NEW_NAME_MOST =
    name_room(PROMPT_COLUMN, CHANGE_NAME_TEXT) - 1 - 1; // a chosen name's cell, the cursor's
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

// How many characters the new name may take after the prompt that shows name.
std::size_t new_name_room(const char* name) {
    const std::size_t name_width = name_cells(name, SCREEN_COLUMNS).size();
    const std::size_t room = name_room(PROMPT_COLUMN, CHANGE_NAME_TEXT, name_width + 1);
    return name_width + 1 < name_room(PROMPT_COLUMN, CHANGE_NAME_TEXT) && room > NEW_NAME_MIN
               ? room
               : NEW_NAME_MIN;
}

// What a save leaves out of the chosen file as it is on disk, read by the rules --check tells them
// by, with the list ending where the edited table's list ends now. Nothing for a file that cannot
// be read, as a new one.
SaveLosses losses_of_saving(const char* name, const LineTable& table) {
    ListReading reading;
    if (read_list_pieces(name, reading) || reading.read_error()) {
        return {};
    }
    return reading.save_losses(list_length(table));
}

void draw_prompt(Screen& screen, const char* name, const SaveLossesText& losses,
                 const SaveLossesText& typed) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    screen_goto(screen, PROMPT_COLUMN, CHANGES_ROW);
    screen_print(screen, CHANGES_TEXT);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", name_cells(name, CHANGES_NAME_WIDTH).glyphs());
    screen_set_attr(screen, ATTR_NORMAL);
    // Before the answers' row, which leaves the cursor after its last word.
    draw_losses_row(screen, SAVE_LOSSES_ROW, losses);
    draw_losses_row(screen, TYPED_LOSSES_ROW, typed);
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

// Where a typed name leads: a bare name beside the file being edited, one with a directory part
// from the working directory as typed; and where the exact name is not there, the one file that
// differs from it only in case. False, after telling why, when there is no such place.
bool new_name_path(Console& con, const char* name, const char* typed, Glyphs shown,
                   PathBuffer& path) {
    NameEntry converted{};
    if (!name_from_typed(typed, converted)) {
        report_typed_name(con, shown, TypedNameFault::UnheldCharacter);
        return false;
    }
    PathBuffer joined{};
    if (has_directory_part(converted.data())) {
        std::strcpy(joined.data(), converted.data());
    } else if (!join_beside(name, converted.data(), joined)) {
        report_typed_name(con, shown, TypedNameFault::TooLong);
        return false;
    }
    if (find_name_case(joined.data(), path) == NameCase::Several) {
        report_typed_name(con, shown, TypedNameFault::SeveralCases);
        return false;
    }
    return true;
}

// Asks for a new name and saves under it. True when the list is saved. False brings the answers
// back, with nothing written: Escape or Enter alone, a name longer than the row took, one the
// locale's character set cannot spell, another file's name that the user keeps, or a failed
// save.
bool save_under_new_name(Console& con, EditState& state, const char* name) {
    const std::size_t room = new_name_room(name);
    screen_goto(con.screen, PROMPT_COLUMN, CHANGE_NAME_ROW);
    screen_print(con.screen, CHANGE_NAME_TEXT,
                 name_cells(name, name_room(PROMPT_COLUMN, CHANGE_NAME_TEXT, room + 1)).glyphs());
    LineBuffer<NEW_NAME_MOST + 1> typed;
    typed.bytes[0] = static_cast<std::uint8_t>(room + 1);
    const LineEnd end = line_get_or_escape(con, typed);
    if (end == LineEnd::Escape || typed.empty()) {
        return false;
    }
    // The typed text is CP437 already: shown as typed.
    const Glyphs shown{typed.bytes.data() + 2, typed.count()};
    if (end == LineEnd::Overfull) {
        report_typed_name(con, shown, TypedNameFault::TooLong);
        return false;
    }
    static PathBuffer path;
    if (!new_name_path(con, name, typed.text(), shown, path)) {
        return false;
    }
    std::array<char, PATH_MAX> through_link{};
    if (names_another_file(path.data(), state.loaded_stamp, through_link) &&
        !overwrite_confirmed(con, path.data(), through_link.data())) {
        return false;
    }
    return save_and_report(con, state, path.data(), false);
}

} // namespace

void save_prompt(Console& con, EditState& state) {
    const char* name = state.chosen_name();
    const SaveLossesText losses = save_losses_text(losses_of_saving(name, state.line_table));
    const SaveLossesText typed = typed_losses_text(state.line_table, state.kind);
    for (;;) {
        draw_prompt(con.screen, name, losses, typed);
        switch (read_answer(con)) {
        case Answer::Abort:
            return;
        case Answer::Yes:
            // A new file that has appeared since the editor started is someone else's.
            if (std::array<char, PATH_MAX> through_link{};
                state.new_file && names_another_file(name, state.loaded_stamp, through_link) &&
                !overwrite_confirmed(con, name, through_link.data())) {
                break;
            }
            if (save_and_report(con, state, name, true)) {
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
