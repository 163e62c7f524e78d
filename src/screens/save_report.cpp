#include "screens/save_report.hpp"

#include "files/current_directory.hpp"
#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "pc/keyboard.hpp"
#include "save/safe_save.hpp"
#include "screens/name_room.hpp"
#include "text/name_text.hpp"

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* SAVE_ERROR_TEXT = " CANNOT SAVE '%s': %s, PRESS A KEY ";
// Below it, after a save in place that failed once it had begun to write into the file.
constexpr const char* PUT_BACK_TEXT = " THE OLD TEXT WAS PUT BACK ";
constexpr const char* NOT_PUT_BACK_TEXT = " THE OLD TEXT COULD NOT BE PUT BACK ";
// Instead, when the file holds the whole new text, though the step that failed (a flush, say)
// leaves it unsure that the disk has it.
constexpr const char* NEW_TEXT_HELD_TEXT = " THE FILE HOLDS THE NEW TEXT ";
constexpr const char* CHANGED_TEXT = " '%s' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT ";
// Below it, when the name is a symbolic link: the file that Y writes.
constexpr const char* LINK_TARGET_TEXT = " THE LINK LEADS TO '%s' ";
// Asked in the shape of the question above, before C writes over another file.
constexpr const char* EXISTS_TEXT = " '%s' EXISTS: Y OVERWRITES IT, OTHER KEYS KEEP IT ";
// Reasons for refusing a typed name, each short enough that the message with 12 characters of
// the name still ends by column 80.
constexpr const char* UNHELD_CHARACTER_TEXT = "THE LOCALE LACKS A CHARACTER";
constexpr const char* NAME_TOO_LONG_TEXT = "THE NAME IS TOO LONG";
constexpr const char* CASES_TEXT = "SEVERAL FILES DIFFER IN CASE";
constexpr int MESSAGE_COLUMN = 10;
constexpr int MESSAGE_ROW = 20;
// An 8.3 name is never cut in a message; a longer one makes room for the rest of it.
constexpr std::size_t MESSAGE_NAME_MIN = 12;
// The system's words for a failure, at their longest, still leave an 8.3 name its cells.
static_assert(name_room(MESSAGE_COLUMN, SAVE_ERROR_TEXT,
                        SCREEN_REASON_MAX - std::string_view("%s").size()) >= MESSAGE_NAME_MIN);

// The cells a name gets in text beside reason (the text's second "%s"), so the message ends by
// column 80; never fewer than an 8.3 name's.
std::size_t name_width(const char* text, const char* reason) {
    const std::size_t reason_length = std::strlen(reason);
    const std::size_t placeholder = std::string_view("%s").size();
    const std::size_t room = name_room(
        MESSAGE_COLUMN, text, reason_length > placeholder ? reason_length - placeholder : 0);
    return room > MESSAGE_NAME_MIN ? room : MESSAGE_NAME_MIN;
}

// Shows text with name (and reason) in ATTR_ALERT, and note on the row below when there is one,
// and waits for a key.
std::uint8_t tell(Console& con, const char* text, Glyphs name, const char* reason,
                  const char* note = nullptr) {
    screen_goto(con.screen, MESSAGE_COLUMN, MESSAGE_ROW);
    screen_set_attr(con.screen, ATTR_ALERT);
    screen_print(con.screen, text, name, reason);
    if (note != nullptr) {
        screen_goto(con.screen, MESSAGE_COLUMN, MESSAGE_ROW + 1);
        screen_print(con.screen, note);
    }
    screen_set_attr(con.screen, ATTR_NORMAL);
    return key_get(con);
}

// The file's path as the user knows it: from the current directory when it lies below it.
const char* shown_path(const char* path) {
    return below_current_directory(path);
}

void show_link_target(Console& con, const char* path) {
    screen_goto(con.screen, MESSAGE_COLUMN, MESSAGE_ROW + 1);
    screen_set_attr(con.screen, ATTR_ALERT);
    screen_print(con.screen, LINK_TARGET_TEXT,
                 name_cells(path, name_room(MESSAGE_COLUMN, LINK_TARGET_TEXT)).glyphs());
}

// A question whose Y writes over something (another's change, another file): the name, and where
// it is a link the file the save writes too. A key typed before the question showed (a double
// press, a bouncing key, the rest of a paste) must not answer it, so pending input is dropped.
bool asked_yes(Console& con, const char* question, const char* name, const char* through_link) {
    if (through_link[0] != '\0') {
        show_link_target(con, shown_path(through_link));
    }
    con.keys.discard_pending();
    const std::uint8_t answer =
        tell(con, question, name_cells(name, name_width(question, "")).glyphs(), "");
    return answer == 'Y' || answer == 'y';
}

} // namespace

bool save_and_report(Console& con, EditState& state, const char* name, bool own_name) {
    SaveResult result = save_list_file(name, state.line_table, state.loaded_stamp,
                                       own_name ? StampCheck::SameName : StampCheck::IfLoadedIt);
    if (result.error == FileError::Changed) {
        if (!asked_yes(con, CHANGED_TEXT, name, result.through_link.data())) {
            return false;
        }
        result = save_list_file(name, state.line_table, state.loaded_stamp, StampCheck::AsAsked,
                                result.target);
    }
    if (result.ok()) {
        return true;
    }
    const char* note = !result.written    ? nullptr
                       : result.restored  ? PUT_BACK_TEXT
                       : result.holds_new ? NEW_TEXT_HELD_TEXT
                                          : NOT_PUT_BACK_TEXT;
    const char* reason = screen_reason(result.error);
    tell(con, SAVE_ERROR_TEXT, name_cells(name, name_width(SAVE_ERROR_TEXT, reason)).glyphs(),
         reason, note);
    return false;
}

bool overwrite_confirmed(Console& con, const char* name, const char* through_link) {
    return asked_yes(con, EXISTS_TEXT, name, through_link);
}

void report_typed_name(Console& con, Glyphs typed, TypedNameFault fault) {
    const char* reason = fault == TypedNameFault::UnheldCharacter ? UNHELD_CHARACTER_TEXT
                         : fault == TypedNameFault::TooLong       ? NAME_TOO_LONG_TEXT
                                                                  : CASES_TEXT;
    // The typed name is CP437 already: its start is shown as typed, cut to the room left.
    const std::size_t width = name_width(SAVE_ERROR_TEXT, reason);
    std::array<std::uint8_t, NAME_ENTRY_SIZE> cells{};
    std::size_t count = typed.count < cells.size() ? typed.count : cells.size();
    std::memcpy(cells.data(), typed.bytes, count);
    if (count > width) {
        count = width;
        cells[width - 1] = NAME_CUT_MARK;
    }
    tell(con, SAVE_ERROR_TEXT, Glyphs{cells.data(), count}, reason);
}
