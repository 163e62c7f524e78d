// The editor's line commands on the line table, without a screen: what the edit screen does
// with a typed line, and what zibedit's list commands do, by the same rules.
#pragma once

#include "state/edit_state.hpp"
#include "state/file_kind.hpp"

#include <cstddef>

// The lines the editor's first screen shows, right after loading: the list, and for a defaults
// file of four lines a fifth, its slot given a single space (state/defaults_settings.hpp), which
// a save then writes. The lines a comment-only fifth line hid join the list after the first
// command, as the list is counted anew (list_length) after each.
std::size_t first_screen_lines(LineTable& table, FileKind kind);

// Whether a list of this kind takes new lines: a defaults file keeps its five places.
constexpr bool takes_added_lines(FileKind kind) {
    return kind != KIND_DEFAULT;
}

// Stores a new line (at most LINE_TEXT_MAX characters, not empty) in the first empty slot, its
// line end given. No leading-space rule: an added line is stored as typed.
void store_added_line(LineSlot& slot, const char* text);

// Stores a replacing line (at most LINE_TEXT_MAX characters, not empty), its line end given: a
// leading space stands for a blank line, so a single space makes the line blank.
void store_replaced_line(LineSlot& slot, const char* text);

// Removes line index + 1 of a list of `lines` lines: the lines after it close up, and the slot
// the last one held is emptied, so the list ends one line sooner.
void delete_line(LineTable& table, std::size_t index, std::size_t lines);
