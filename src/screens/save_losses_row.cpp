/*
 * Builds the one-row messages about text that a save or the next load would lose, and draws such a
 * row. One builder words the losses it is handed, the other examines the typed lines in the table.
 * Both write through RowBuilder, which refuses a piece that would pass the row's width. With
 * nothing to tell they return a text of length 0, for which nothing is drawn.
 */
#include "screens/save_losses_row.hpp"

#include "files/list_file.hpp"
#include "files/save_losses_words.hpp"
#include "files/typed_line_loss.hpp"
#include "state/defaults_settings.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* LOSSES_TEXT = "A save leaves out: ";

// Adds printf-formatted text to the row while it fits; false, adding nothing, when it does not.
class RowBuilder {
  public:
    // Keeps a reference, so the text must outlive the builder.
    explicit RowBuilder(SaveLossesText& out) : out_(out) {}
    template <typename... Values> bool add(const char* format, Values... values) {
        std::array<char, SCREEN_COLUMNS + 1> piece{};
        const int written = std::snprintf(piece.data(), piece.size(), format, values...);
        // snprintf returns the length the whole piece needs even when it had to cut it, so a cut
        // piece is refused too. On an 80-column row holding 78 characters, a piece of 3 is refused
        // and one of 2 fits.
        if (written < 0 || out_.length + static_cast<std::size_t>(written) > SCREEN_COLUMNS) {
            return false;
        }
        // The zero byte is copied too but not counted in length, so the next piece overwrites it.
        std::memcpy(&out_.text[out_.length], piece.data(), static_cast<std::size_t>(written) + 1);
        out_.length += static_cast<std::size_t>(written);
        return true;
    }
    std::size_t length() const { return out_.length; }

  private:
    SaveLossesText& out_;
};

// The reason a cut line is cut at, as the row says it.
const char* cut_reason(char at) {
    return at == ' ' ? "a space" : at == ';' ? "';'" : "a zero byte";
}

} // namespace

SaveLossesText save_losses_text(const SaveLosses& losses) {
    SaveLossesText out;
    if (!losses.any()) {
        return out;
    }
    // The long words where they fit the row, else the short ones, which always end in time.
    const std::size_t room = static_cast<std::size_t>(SCREEN_COLUMNS) - std::strlen(LOSSES_TEXT);
    // With 80 columns, the 19 characters of LOSSES_TEXT leave 61 for the words.
    SaveLossesWords words = save_losses_words(losses, LossWording::Long, room);
    if (!words.whole) {
        words = save_losses_words(losses, LossWording::Short, room);
    }
    RowBuilder(out).add("%s%s", LOSSES_TEXT, words.text.data());
    return out;
}

SaveLossesText typed_losses_text(const LineTable& table, FileKind kind) {
    const std::size_t lines = list_length(table);
    std::size_t cuts = 0;
    bool at_space = false;
    bool at_semicolon = false;
    bool at_other = false;
    std::size_t hiding = 0; // the line, from 1, that hides itself and the rest; 0: none
    TypedLineLoss hides;
    // Ends at the first hiding line: cuts below it are not counted, since the load hides those
    // lines anyway.
    for (std::size_t i = 0; i < lines && hiding == 0; ++i) {
        const char* text = table[i].data();
        if (kind == KIND_DEFAULT && i + 1 == DEFAULTS_SETTING_COUNT &&
            std::strcmp(text, DEFAULTS_FIFTH_LINE_FILL) == 0) {
            continue; // the fifth line the editor gives: its own blank, read so again
        }
        const TypedLineLoss loss = typed_line_loss(text);
        switch (loss.kind) {
        case TypedLoss::Cut:
            ++cuts;
            at_space |= loss.at == ' ';
            at_semicolon |= loss.at == ';';
            at_other |= loss.at != ' ' && loss.at != ';';
            break;
        case TypedLoss::HidesRest:
        case TypedLoss::EndsText:
            hiding = i + 1;
            hides = loss;
            break;
        case TypedLoss::None:
        case TypedLoss::Dropped:
            break;
        }
    }
    SaveLossesText out;
    RowBuilder row(out);
    // The longest wording, "a space or ';' or a zero byte", takes 29 characters and its zero byte.
    std::array<char, 40> reasons{};
    std::snprintf(reasons.data(), reasons.size(), "%s%s%s%s%s", at_space ? cut_reason(' ') : "",
                  at_space && at_semicolon ? " or " : "", at_semicolon ? cut_reason(';') : "",
                  (at_space || at_semicolon) && at_other ? " or " : "",
                  at_other ? cut_reason('\0') : "");
    const char* plural = cuts == 1 ? "" : "s";
    // What the hiding line starts with, or for a Ctrl-Z what it holds.
    const char* what = hides.kind == TypedLoss::EndsText ? "a Ctrl-Z" : cut_reason(hides.at);
    if (hiding != 0 && cuts == 0) {
        row.add("Line %zu %s %s: the next load hides it and the lines below", hiding,
                hides.kind == TypedLoss::EndsText ? "holds" : "starts with", what);
    } else if (hiding != 0) {
        row.add("Next load: line %zu (%s) hides the rest; %zu typed line%s cut at %s", hiding, what,
                cuts, plural, reasons.data());
    } else if (cuts != 0) {
        row.add("%zu typed line%s %s cut at %s on the next load", cuts, plural,
                cuts == 1 ? "is" : "are", reasons.data());
    }
    return out;
}

void draw_losses_row(Screen& screen, int row, const SaveLossesText& text) {
    if (text.length == 0) {
        return;
    }
    const int room = SCREEN_COLUMNS - SAVE_LOSSES_COLUMN + 1;
    const int length = static_cast<int>(text.length);
    // A text too long for the usual column moves left to end on the last one: 75 characters on 80
    // columns start at column 6. RowBuilder's limit keeps the start at column 1 or above.
    screen_goto(screen, length <= room ? SAVE_LOSSES_COLUMN : SCREEN_COLUMNS - length + 1, row);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", text.text.data());
    screen_set_attr(screen, ATTR_NORMAL);
}
