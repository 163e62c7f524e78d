/*
 * Loads the named file and its stamp into the editing state; on any result but FILE_OK it shows an
 * alert, waits for a key and returns false.
 */
#include "editor/load_list_file.hpp"

#include "console/keyboard.hpp"
#include "files/file_error.hpp"
#include "files/list_file.hpp"

namespace {

constexpr const char* OPEN_ERROR_TEXT = " ERROR OPENING '%s' , PRESS A KEY ";

} // namespace

bool load_list_file(Console& con, EditState& state, const char* name) {
    if (read_list_file(state.line_table, name, &state.loaded_stamp) == FILE_OK) {
        return true;
    }
    screen_goto(con.screen, 30, 12);
    screen_set_attr(con.screen, ATTR_ALERT);
    screen_print(con.screen, OPEN_ERROR_TEXT, name);
    screen_set_attr(con.screen, ATTR_NORMAL);
    key_get(con);
    return false;
}
