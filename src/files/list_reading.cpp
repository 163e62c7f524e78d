/*
 * Records a list file's first pieces slot by slot, yet reads on past a full table to learn what a
 * load leaves out. piece() gathers the slots and their positions, and end() adds what the reader
 * knows once the text is over. The questions about last lines and losses need both to have run.
 */
#include "files/list_reading.hpp"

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
        // Blank lines past the table do not start the unloaded part; the first other piece does.
        has_unloaded_ = true;
        unloaded_line_ = line_;
        unloaded_column_ = column_;
    }
    ++pieces_;
    if (piece.ends_line) {
        ++line_;
        column_ = 0;
    } else {
        // A line of 100 characters gives one piece at column 0 and the next at column 79.
        column_ += piece.length;
    }
    return true;
}

void ListReading::end(DosTextReader& reader) {
    trailing_stray_crs_ = reader.trace().stray_crs; // the last read, which found no characters
    ctrl_z_ = reader.ctrl_z_seen();
    // Counting reads further and may itself fail or reach the limit, so the error and the cut are
    // taken after it.
    bytes_after_ = reader.count_bytes_after_ctrl_z();
    read_error_ = reader.error();
    cut_ = reader.cut_at_limit();
    if (!read_error_ && cut_ && !ctrl_z_ && loaded_ < LINE_TABLE_SIZE) {
        read_error_ = FileError::NoList; // as the editor's loader refuses it
    }
}

std::size_t ListReading::list_length() const {
    std::size_t n = 0;
    while (n < loaded_ && slots_[n].kept != 0) {
        ++n;
    }
    return n;
}

bool ListReading::last_of_line(std::size_t i) const {
    // pieces_ counts those past the table too, so a full table's last slot is not mistaken for the
    // end of the text.
    return slots_[i].ends_line || i + 1 == pieces_;
}

std::size_t ListReading::first_hidden(std::size_t end) const {
    if (end >= loaded_) {
        return loaded_;
    }
    std::size_t hidden = end + 1;
    while (hidden < loaded_ && slots_[hidden].lf_only()) {
        ++hidden;
    }
    return hidden;
}

SaveLosses ListReading::save_losses(std::size_t end) const {
    SaveLosses losses;
    const std::size_t listed = end < loaded_ ? end : loaded_;
    for (std::size_t i = 0; i < listed; ++i) {
        losses.comments += slots_[i].drops_comment() ? 1U : 0U;
        losses.cut_lines += slots_[i].cut_off() ? 1U : 0U;
        losses.zero_cuts += slots_[i].cut_at_zero() ? 1U : 0U;
    }
    if (listed < loaded_) {
        // The slot that ends the list: a comment-only line, unless a zero byte emptied it.
        losses.comments += slots_[listed].drops_comment() ? 1U : 0U;
        losses.zero_cuts += slots_[listed].cut_at_zero() ? 1U : 0U;
        const std::size_t hidden = first_hidden(listed);
        if (hidden < loaded_) {
            losses.hidden_lines = slots_[loaded_ - 1].line - slots_[hidden].line + 1;
        }
    }
    if (has_unloaded_) {
        losses.unloaded_lines = last_line() - unloaded_line_ + 1;
        // After a Ctrl-Z the cut concerns the bytes behind it, not these lines.
        losses.unloaded_more = cut_ && !ctrl_z_;
    }
    if (ctrl_z_) {
        losses.after_ctrl_z = bytes_after_;
        losses.after_ctrl_z_more = cut_;
    }
    return losses;
}

void ListReading::fill_table(LineTable& table) const {
    table = {};
    for (std::size_t i = 0; i < loaded_; ++i) {
        std::memcpy(table[i].data(), slots_[i].text.data(), slots_[i].kept);
    }
}
