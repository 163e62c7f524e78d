#include "editor/save_report.hpp"

#include "console/keyboard.hpp"
#include "editor/save_error_text.hpp"
#include "files/file_error.hpp"
#include "files/safe_save.hpp"

namespace {

constexpr const char* SAVE_ERROR_TEXT = " CANNOT SAVE '%s': %s, PRESS A KEY ";
// Below it, after a save in place that failed once it had begun to write into the file.
constexpr const char* PUT_BACK_TEXT = " THE OLD TEXT WAS PUT BACK ";
constexpr const char* NOT_PUT_BACK_TEXT = " THE OLD TEXT COULD NOT BE PUT BACK ";
constexpr const char* CHANGED_TEXT =
    " '%s' CHANGED ON DISK: Y OVERWRITES IT, ANY OTHER KEY KEEPS IT ";
constexpr int MESSAGE_COLUMN = 10;
constexpr int MESSAGE_ROW = 20;

// Shows text with name (and reason) in ATTR_ALERT, and note on the row below when there is one,
// and waits for a key.
std::uint8_t tell(Console& con, const char* text, const char* name, const char* reason,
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

} // namespace

bool save_and_report(Console& con, EditState& state, const char* name, bool own_name) {
    SaveResult result = save_list_file(name, state.line_table, state.loaded_stamp,
                                       own_name ? StampCheck::SameName : StampCheck::IfLoadedIt);
    if (result.error == FILE_CHANGED) {
        const std::uint8_t answer = tell(con, CHANGED_TEXT, name, "");
        if (answer != 'Y' && answer != 'y') {
            return false;
        }
        result = save_list_file(name, state.line_table, state.loaded_stamp, StampCheck::None);
    }
    if (result.ok()) {
        return true;
    }
    const char* note = !result.written   ? nullptr
                       : result.restored ? PUT_BACK_TEXT
                                         : NOT_PUT_BACK_TEXT;
    tell(con, SAVE_ERROR_TEXT, name, save_error_text(result.error), note);
    return false;
}
