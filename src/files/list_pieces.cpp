/*
 * Cuts an open file's text into pieces in one reused buffer, so a visitor must copy what it keeps
 * before piece() returns.
 */
#include "files/list_pieces.hpp"

#include <algorithm>
#include <array>
#include <cstring>

void read_pieces(int fd, PieceVisitor& visitor) {
    std::array<char, PIECE_MAX + 1> buffer{};
    DosTextReader reader(fd);
    for (;;) {
        if (!reader.read_line(buffer.data(), buffer.size())) {
            visitor.end(reader);
            return;
        }
        ListPiece piece{};
        piece.text = buffer.data();
        piece.trace = reader.trace();
        piece.length = piece.trace.length;
        piece.ends_line = buffer[piece.length - 1] == '\n';
        // A zero byte read from the file ends the scan as the terminator does.
        piece.cut = std::strcspn(buffer.data(), "; ");
        piece.kept = std::min(piece.cut, LINE_TEXT_MAX);
        // A visitor that stops the reading here gets no call of end().
        if (!visitor.piece(piece)) {
            return;
        }
    }
}
