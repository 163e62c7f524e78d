/*
 * Records a file's pieces as they are read, with the line and column where each began, then takes
 * the reader's closing state in end(). Pieces past the table are only counted, and the first that
 * is more than a bare line end has its place noted.
 */
#include "check/list_reading.hpp"

#include "files/file_error.hpp"

#include <cstring>

bool ListReading::piece(const ListPiece& piece) {
    if (loaded_ < slots_.size()) {
        PieceRecord& record = slots_[loaded_++];
        record.line = line_;
        record.column = column_;
        record.length = piece.length;
        record.cut = piece.cut;
        record.kept = piece.kept;
        record.ends_line = piece.ends_line;
        record.trace = piece.trace;
        std::memcpy(record.text.data(), piece.text, piece.length);
        record.text[piece.length] = '\0';
    } else if (!has_unloaded_ && !(piece.ends_line && piece.length == 1)) {
        has_unloaded_ = true;
        unloaded_line_ = line_;
        unloaded_column_ = column_;
    }
    ++pieces_;
    if (piece.ends_line) {
        ++line_;
        column_ = 0;
    } else {
        // The line goes on in the next piece: after one of 80 characters, that starts at column
        // 80.
        column_ += piece.length;
    }
    return true;
}

void ListReading::end(DosTextReader& reader) {
    trailing_stray_crs_ = reader.trace().stray_crs; // the last read, which found no characters
    ctrl_z_ = reader.ctrl_z_seen();
    bytes_after_ = reader.count_bytes_after_ctrl_z();
    read_error_ = reader.error();
    cut_ = reader.cut_at_limit();
    // An error from the reader itself is kept, not replaced.
    if (!read_error_ && cut_ && !ctrl_z_ && loaded_ < LINE_TABLE_SIZE) {
        read_error_ = FileError::NoList; // as the editor's loader refuses it
    }
}

std::size_t ListReading::list_length() const {
    std::size_t n = 0;
    // Stops at the first record that kept nothing: kept counts 5, 3, 0, 7 give 2.
    while (n < loaded_ && slots_[n].kept != 0) {
        ++n;
    }
    return n;
}

bool ListReading::last_of_line(std::size_t i) const {
    // The file's final piece may lack a line end. Comparing with pieces_, not loaded_, keeps a
    // full table's last slot from passing for it.
    return slots_[i].ends_line || i + 1 == pieces_;
}
