// A list file as the editor's loader reads it, piece by piece (files/list_pieces.hpp), kept
// with where each piece lies on disk, so the check can say what the editor shows, what a save
// writes and what both lose, and the save question can count what a save leaves out. Both take
// what is lost from the rules here, so the two never disagree.
#pragma once

#include "files/list_pieces.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <system_error>

// One piece that the loader put in a slot, and where it came from.
struct PieceRecord {
    std::size_t line;   // the line of the file on disk, from 1
    std::size_t column; // characters of that line before the piece: 0, 79, 158, ...
    std::size_t length; // as ListPiece
    std::size_t cut;
    std::size_t kept;
    bool ends_line;
    TextTrace trace;
    std::array<char, PIECE_MAX + 1> text;

    std::size_t body() const { return ends_line ? length - 1 : length; }
    // The characters the slot keeps, its LF not counted.
    std::size_t kept_characters() const { return kept < body() ? kept : body(); }
    // The LF alone: the blank line after a line of a multiple of 79 characters.
    bool lf_only() const { return ends_line && length == 1; }
    // The slot holds less than the piece before its cut: the characters past the 59th are lost.
    bool cut_off() const { return (cut < body() ? cut : body()) > LINE_TEXT_MAX; }
    // Cut at a ';' or a space before its end: a comment, which a save does not write (a cut at
    // a zero byte is no comment).
    bool drops_comment() const { return cut < body() && text[cut] != '\0'; }
    // Cut at a zero byte before its end: the byte and what follows it are not written.
    bool cut_at_zero() const { return cut < body() && text[cut] == '\0'; }
};

// What a save leaves out of the file as read, counted.
struct SaveLosses {
    std::size_t comments = 0;       // pieces that lose a comment, a comment-only line included
    std::size_t hidden_lines = 0;   // lines after the list's end, neither shown nor saved
    std::size_t unloaded_lines = 0; // lines past the twentieth, never read into a slot
    std::size_t cut_lines = 0;      // pieces cut to 59 characters
    // The file goes on after the lines past the twentieth, beyond what a reading reads
    // (READ_MAX): they are at least unloaded_lines.
    bool unloaded_more = false;
    std::size_t zero_cuts = 0;       // pieces whose text a zero byte ends before their end
    std::uintmax_t after_ctrl_z = 0; // bytes after the Ctrl-Z that ends the text
    bool after_ctrl_z_more = false;  // and the file goes on past what a reading reads

    bool any() const {
        return comments + hidden_lines + unloaded_lines + cut_lines + zero_cuts > 0 ||
               after_ctrl_z > 0;
    }
};

// Reads the whole text (the loader stops at twenty slots; this reads on, to tell what lies
// past them), keeping the pieces of the twenty slots.
class ListReading : public PieceVisitor {
  public:
    bool piece(const ListPiece& piece) override;
    void end(DosTextReader& reader) override;

    // The pieces in slots: as many as the loader fills, at most 20.
    std::size_t loaded() const { return loaded_; }
    const PieceRecord& slot(std::size_t i) const { return slots_[i]; }
    // The list the editor shows and a save writes: the slots before the first empty one.
    std::size_t list_length() const;
    // Whether slot i holds the end of its line on disk (its LF, or the end of the text).
    bool last_of_line(std::size_t i) const;
    // The first slot past a list that ends at slot end whose loss is more than a line end (the
    // LF of a line split into pieces): where the hidden lines start; loaded() when none are.
    std::size_t first_hidden(std::size_t end) const;
    // What a save leaves out when the list ends at slot end: list_length() as the file was
    // read, or further on once the editor has filled the empty slot that ended it.
    SaveLosses save_losses(std::size_t end) const;

    // The first text past the twentieth slot, if any (the LF of a line split into pieces does
    // not count: nothing is lost with it).
    bool has_unloaded() const { return has_unloaded_; }
    std::size_t unloaded_line() const { return unloaded_line_; }
    std::size_t unloaded_column() const { return unloaded_column_; }
    // The last line of the text as read: up to the end of the file or the Ctrl-Z; 0 if none.
    std::size_t last_line() const { return column_ > 0 ? line_ : line_ - 1; }

    bool ended_by_ctrl_z() const { return ctrl_z_; }
    std::size_t ctrl_z_line() const { return line_; }
    std::uintmax_t bytes_after_ctrl_z() const { return bytes_after_; }
    // CRs dropped after the last LF with nothing else there.
    std::size_t trailing_stray_crs() const { return trailing_stray_crs_; }
    // A read error, or FileError::NoList for a text that runs past READ_MAX before the slots
    // are full, which the editor refuses to load.
    std::error_code read_error() const { return read_error_; }
    // Whether the reading stopped at READ_MAX with the file going on.
    bool cut_at_limit() const { return cut_; }

    // The line table the editor's loader fills from the same text: each slot what its piece
    // keeps (files/list_file.hpp).
    void fill_table(LineTable& table) const;

  private:
    std::array<PieceRecord, LINE_TABLE_SIZE> slots_{};
    std::size_t loaded_ = 0;
    std::size_t pieces_ = 0; // every piece read, past the slots too
    std::size_t line_ = 1;   // where the next piece starts
    std::size_t column_ = 0;
    bool has_unloaded_ = false;
    std::size_t unloaded_line_ = 0;
    std::size_t unloaded_column_ = 0;
    bool ctrl_z_ = false;
    std::uintmax_t bytes_after_ = 0;
    std::size_t trailing_stray_crs_ = 0;
    std::error_code read_error_;
    bool cut_ = false;
};
