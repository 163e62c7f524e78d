/*
 * Walks the text once, byte by byte, tracking whether a line has begun and whether it is already
 * cut, and keeps the highest-ranked loss with its byte.
 */
#include "files/typed_line_loss.hpp"

namespace {

constexpr char CTRL_Z = '\x1a';

bool ends_text_there(char c) {
    return c == ';' || c == ' ' || c == '\0';
}

int rank(TypedLoss kind) {
    switch (kind) {
    case TypedLoss::None:
        return 0;
    case TypedLoss::Dropped:
        return 1;
    case TypedLoss::Cut:
        return 2;
    case TypedLoss::HidesRest:
        return 3;
    case TypedLoss::EndsText:
        return 4;
    }
    return 0;
}

} // namespace

TypedLineLoss typed_line_loss(std::string_view text) {
    TypedLineLoss worst;
    const auto take = [&worst](TypedLoss kind, char at) {
        // Strictly greater, so the first of equal losses stays: "a b", LF, "c;d" reports the
        // space.
        if (rank(kind) > rank(worst.kind)) {
            worst = {kind, at};
        }
    };
    bool line_start = true;
    bool line_cut = false; // the load already stops reading this line
    for (const char c : text) {
        // Tested even in a line already cut, so "a;b" and then a Ctrl-Z gives EndsText.
        if (c == CTRL_Z) {
            take(TypedLoss::EndsText, c);
        } else if (c == '\n') {
            line_start = true;
            line_cut = false;
            continue;
        } else if (c == '\r') {
            take(TypedLoss::Dropped, c);
            // line_start stays true, so a CR and then ";x" gives HidesRest, not Cut.
            continue; // dropped before the cut is looked for: it starts nothing
        } else if (!line_cut && ends_text_there(c)) {
            take(line_start ? TypedLoss::HidesRest : TypedLoss::Cut, c);
            line_cut = true;
        }
        line_start = false;
    }
    return worst;
}
