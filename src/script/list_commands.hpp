// The list commands' changes to a loaded list, by the editor's rules: what the edit screen would
// do with the same lines typed, and the deletions it has no key for.
#pragma once

#include "state/edit_state.hpp"
#include "state/file_kind.hpp"

#include <cstddef>

// A list as the edit screen holds it: the table and the lines it shows now.
struct EditedList {
    FileKind kind = KIND_NONE;
    LineTable table{};
    std::size_t lines = 0;

    // As the first screen shows it (files/list_edit.hpp): a defaults file of four lines gets its
    // fifth.
    void show_first_screen();
    // The text of line n (from 1), without its LF.
    const char* text(std::size_t n, std::size_t& length) const;
};

enum class ListRefusal {
    None,
    DefaultsTakesNoLines, // an add to a defaults file
    DefaultsKeepsPlaces,  // a deletion from a defaults file
    Full,                 // a line past the twentieth
    NoSuchLine,           // a line number outside the list
};

// Adds a line (CP437, 1 to 59 characters) after the last, as the editor's add does; the lines a
// comment-only line hid join the list behind it, as on the editor's next screen.
ListRefusal add_line(EditedList& list, const char* text);

// Replaces line n, as the editor's replace does: a single space makes it blank.
ListRefusal replace_line(EditedList& list, std::size_t n, const char* text);

// Whether line n is there, counted from 1.
bool has_line(const EditedList& list, std::size_t n);

// Removes line n; the lines after it close up.
ListRefusal delete_line_number(EditedList& list, std::size_t n);

// The first line equal to text as DOS compares names (ASCII case ignored), from 1; 0 for none.
std::size_t find_line(const EditedList& list, const char* text, std::size_t from = 1);
