// The one reading of a list file that both the editor's loader and the check use, so the two
// can never disagree about what a file holds: the file's text is taken in pieces of at most 79
// characters, each piece the text of one line slot.
#pragma once

#include "files/dos_text.hpp"
#include "state/edit_state.hpp"

#include <cstddef>

// A physical line longer than this, its LF not counted, is read in pieces of this many
// characters; each piece is a line slot of its own.
inline constexpr std::size_t PIECE_MAX = 79;

// One piece as read, and what the loading rules keep of it.
struct ListPiece {
    const char* text;   // CRs dropped, zero-terminated after length; may hold zero bytes
    std::size_t length; // characters read, the LF included when the piece ends its line
    bool ends_line;     // the piece holds its line's LF
    // The first ';', space or zero byte, or length when there is none: what the slot keeps
    // stops there, so a comment, and the LF with it, is dropped.
    std::size_t cut;
    std::size_t kept; // the slot's text: the first min(cut, 59) characters
    TextTrace trace;  // how the text mode read it

    // The piece without its LF.
    std::size_t body() const { return ends_line ? length - 1 : length; }
    // Keeps nothing: the slot stays empty and ends the list there.
    bool ends_list() const { return kept == 0; }
};

// Told of each piece in turn, then of the end of the text when it reads that far.
class PieceVisitor {
  public:
    virtual ~PieceVisitor() = default;
    // False: read no further.
    virtual bool piece(const ListPiece& piece) = 0;
    // No piece is left: the end of the file, a Ctrl-Z, or a read error (reader.error()).
    virtual void end(DosTextReader& reader) { static_cast<void>(reader); }
};

// Reads the open file's pieces into the visitor until it stops or the text ends.
void read_pieces(int fd, PieceVisitor& visitor);
