#include "screens/edit_named_file.hpp"

#include "screens/edit_list_file.hpp"

#include <cstring>

int edit_named_file(Console& con, EditState& state, FileKind kind, const char* name, bool exists) {
    state.kind = kind;
    std::strncpy(state.pattern.data(), kind_pattern(kind), state.pattern.size() - 1);
    // The name takes the chooser's place: the one entry, chosen. A path longer than an entry
    // holds is kept whole beside the table.
    std::strncpy(state.named_file.data(), name, state.named_file.size() - 1);
    std::strncpy(state.name_table[0].data(), name, state.name_table[0].size() - 1);
    state.names_found = 1;
    state.chosen_number = 0;
    state.new_file = !exists;
    edit_list_file(con, state);
    screen_final_clear(con.screen);
    return 0;
}
