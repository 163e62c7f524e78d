#include "files/list_file.hpp"

#include "files/file_error.hpp"
#include "files/open_regular.hpp"
#include "sys/unique_fd.hpp"

#include <cstring>

namespace {

// Copies what each piece keeps into the next slot; reading stops with the table full, so a
// load costs the same however large the file is.
class TableFill : public PieceVisitor {
  public:
    explicit TableFill(LineTable& table) : table_(table) {}
    bool piece(const ListPiece& piece) override {
        LineSlot& slot = table_[next_++];
        std::memcpy(slot.data(), piece.text, piece.kept);
        return next_ < LINE_TABLE_SIZE;
    }
    void end(DosTextReader& reader) override {
        error_ = reader.error();
        if (!error_ && reader.cut_at_limit()) {
            error_ = FileError::NoList; // the table is not full, and the text runs on
        }
    }
    std::error_code error() const { return error_; }

  private:
    LineTable& table_;
    std::size_t next_ = 0;
    std::error_code error_;
};

void clear(LineTable& table) {
    for (LineSlot& slot : table) {
        slot.fill('\0');
    }
}

} // namespace

std::error_code load_lines(LineTable& table, int fd) {
    clear(table);
    TableFill fill(table);
    read_pieces(fd, fill);
    if (fill.error()) {
        clear(table); // a list cut short by the reading is no list
    }
    return fill.error();
}

std::error_code read_list_file(LineTable& table, const char* name, FileStamp* stamp) {
    std::error_code error;
    const UniqueFd fd = open_regular_file(name, error, stamp);
    if (!fd) {
        clear(table);
        return error;
    }
    return load_lines(table, fd.get());
}

std::error_code read_list_pieces(const char* name, PieceVisitor& visitor, FileStamp* stamp) {
    std::error_code error;
    const UniqueFd fd = open_regular_file(name, error, stamp);
    if (!fd) {
        return error;
    }
    read_pieces(fd.get(), visitor);
    return {};
}

void start_new_list(LineTable& table, std::size_t blank_lines) {
    table = {};
    for (std::size_t i = 0; i < blank_lines && i < table.size(); ++i) {
        table[i][0] = '\n';
    }
}

void ensure_line_end(LineSlot& slot) {
    const std::size_t n = strnlen(slot.data(), slot.size() - 1);
    // The slot has room for 59 characters, an LF and the terminator; nothing goes past it.
    if (n == 0 || slot[n - 1] == '\n' || n + 1 >= slot.size()) {
        return;
    }
    slot[n] = '\n';
    slot[n + 1] = '\0';
}

std::size_t list_length(const LineTable& table) {
    std::size_t n = 0;
    while (n < LINE_TABLE_SIZE && table[n][0] != '\0') {
        ++n;
    }
    return n;
}

ListText encode_list(const LineTable& table) {
    ListText out{};
    const std::size_t n = list_length(table);
    for (std::size_t i = 0; i < n; ++i) {
        const LineSlot& slot = table[i];
        const std::size_t length = strnlen(slot.data(), slot.size() - 1);
        for (std::size_t k = 0; k < length; ++k) {
            if (slot[k] == '\n') {
                out.bytes[out.size++] = '\r';
            }
            out.bytes[out.size++] = slot[k];
        }
        // A line cut at its comment was loaded without its LF: the encoding ends it, as
        // ensure_line_end would, so the table keeps what was loaded and typed.
        if (slot[length - 1] != '\n' && length + 1 < slot.size()) {
            out.bytes[out.size++] = '\r';
            out.bytes[out.size++] = '\n';
        }
    }
    return out;
}
