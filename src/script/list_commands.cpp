/*
 * Changes a list in memory by line number or by text, and answers a broken rule with a ListRefusal
 * rather than a message. Callers count lines from 1 and the table from 0, so line n sits in slot n
 * - 1. The checks come before the table is touched, so a refused call leaves the list as it was.
 */
#include "script/list_commands.hpp"

#include "files/list_edit.hpp"
#include "files/list_file.hpp"

#include <cstring>

namespace {

// DOS compares names with the ASCII letters' case ignored; the C library's strncasecmp would
// fold the bytes from 0x80 up as the locale's own letters, which CP437 bytes are not.
char ascii_lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool same_as_dos(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void EditedList::show_first_screen() {
    lines = first_screen_lines(table, kind);
}

// There is no range check: n must lie in 1 to lines, as 0 would wrap round to a huge index. The
// pointer leads into the table itself, and a trailing LF is left out of length but still stands in
// the bytes.
const char* EditedList::text(std::size_t n, std::size_t& length) const {
    const LineSlot& slot = table[n - 1];
    length = strnlen(slot.data(), slot.size() - 1);
    if (length > 0 && slot[length - 1] == '\n') {
        --length;
    }
    return slot.data();
}

ListRefusal add_line(EditedList& list, const char* text) {
    if (!takes_added_lines(list.kind)) {
        return ListRefusal::DefaultsTakesNoLines;
    }
    // lines is also the index of the slot the new text goes into, so a full table has none left.
    if (list.lines >= LINE_TABLE_SIZE) {
        return ListRefusal::Full;
    }
    store_added_line(list.table[list.lines], text);
    list.lines = list_length(list.table);
    return ListRefusal::None;
}

bool has_line(const EditedList& list, std::size_t n) {
    return n >= 1 && n <= list.lines;
}

ListRefusal replace_line(EditedList& list, std::size_t n, const char* text) {
    if (!has_line(list, n)) {
        return ListRefusal::NoSuchLine;
    }
    store_replaced_line(list.table[n - 1], text);
    list.lines = list_length(list.table);
    return ListRefusal::None;
}

ListRefusal delete_line_number(EditedList& list, std::size_t n) {
    if (!takes_added_lines(list.kind)) {
        return ListRefusal::DefaultsKeepsPlaces;
    }
    if (!has_line(list, n)) {
        return ListRefusal::NoSuchLine;
    }
    delete_line(list.table, n - 1, list.lines);
    --list.lines;
    return ListRefusal::None;
}

std::size_t find_line(const EditedList& list, const char* text, std::size_t from) {
    const std::size_t wanted = std::strlen(text);
    // The search includes from itself, so a caller that has just deleted line n can go on from n.
    for (std::size_t n = from; n <= list.lines; ++n) {
        std::size_t length = 0;
        const char* line = list.text(n, length);
        if (length == wanted && same_as_dos(line, text, length)) {
            return n;
        }
    }
    return 0;
}
