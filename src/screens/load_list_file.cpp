#include "screens/load_list_file.hpp"

#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "files/list_file.hpp"
#include "pc/keyboard.hpp"
#include "screens/name_room.hpp"
#include "text/name_text.hpp"

namespace {

constexpr const char* OPEN_ERROR_TEXT = " ERROR OPENING '%s' , PRESS A KEY ";
constexpr int OPEN_ERROR_COLUMN = 30;
constexpr int OPEN_ERROR_ROW = 12;
constexpr std::size_t OPEN_ERROR_NAME_WIDTH = name_room(OPEN_ERROR_COLUMN, OPEN_ERROR_TEXT);
// A defaults file holds five settings: a new one starts with each of them blank, so that every
// one can be typed at once, the legend beside it.
constexpr std::size_t NEW_DEFAULTS_LINES = 5;
// Why, on the row below, where the message alone would leave the user guessing: a file too long
// to be a list is no fault of the disk.
constexpr const char* OPEN_REASON_TEXT = " %s ";

} // namespace

bool load_list_file(Console& con, EditState& state, const char* name) {
    if (state.new_file) {
        start_new_list(state.line_table, state.kind == KIND_DEFAULT ? NEW_DEFAULTS_LINES : 0);
        state.loaded_stamp = {};
        return true;
    }
    const std::error_code error = read_list_file(state.line_table, name, &state.loaded_stamp);
    if (!error) {
        return true;
    }
    if (error == std::errc::interrupted) {
        key_get(con); // an end request stopped the reading: the key read ends the program
        return false;
    }
    screen_goto(con.screen, OPEN_ERROR_COLUMN, OPEN_ERROR_ROW);
    screen_set_attr(con.screen, ATTR_ALERT);
    screen_print(con.screen, OPEN_ERROR_TEXT, name_cells(name, OPEN_ERROR_NAME_WIDTH).glyphs());
    if (error == FileError::NoList) {
        screen_goto(con.screen, OPEN_ERROR_COLUMN, OPEN_ERROR_ROW + 1);
        screen_print(con.screen, OPEN_REASON_TEXT, screen_reason(error));
    }
    screen_set_attr(con.screen, ATTR_NORMAL);
    key_get(con);
    return false;
}
