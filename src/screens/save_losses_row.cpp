#include "screens/save_losses_row.hpp"

#include "files/list_file.hpp"
#include "files/read_bound.hpp"
#include "files/typed_line_loss.hpp"
#include "state/defaults_settings.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* LOSSES_TEXT = "A save leaves out: ";
constexpr const char* SEPARATOR_TEXT = ", ";
constexpr const char* MORE_TEXT = ", ...";

// Each kind of loss, in the order the row tells them, with its words for one and for more, and
// the shorter words for more that a crowded row takes.
struct LossWords {
    std::uintmax_t (*count)(const SaveLosses&);
    bool (*goes_on)(const SaveLosses&); // at least the count: the file goes on past a reading
    const char* one;
    const char* more;
    const char* short_more;
};
constexpr LossWords LOSS_WORDS[] = {
    {[](const SaveLosses& l) -> std::uintmax_t { return l.comments; },
     [](const SaveLosses&) { return false; }, "comment", "comments", "comments"},
    {[](const SaveLosses& l) -> std::uintmax_t { return l.hidden_lines; },
     [](const SaveLosses&) { return false; }, "hidden line", "hidden lines", "hidden"},
    {[](const SaveLosses& l) -> std::uintmax_t { return l.cut_lines; },
     [](const SaveLosses&) { return false; }, "line cut at 59", "lines cut at 59", "cut at 59"},
    {[](const SaveLosses& l) -> std::uintmax_t { return l.zero_cuts; },
     [](const SaveLosses&) { return false; }, "line cut at a zero byte", "lines cut at a zero byte",
     "cut at a zero"},
    {[](const SaveLosses& l) -> std::uintmax_t { return l.unloaded_lines; },
     [](const SaveLosses& l) { return l.unloaded_more; }, "line past 20", "lines past 20",
     "past 20"},
    {[](const SaveLosses& l) -> std::uintmax_t { return l.after_ctrl_z; },
     [](const SaveLosses& l) { return l.after_ctrl_z_more; }, "byte after a Ctrl-Z",
     "bytes after a Ctrl-Z", "bytes after a Ctrl-Z"},
};
// The counts have at most five digits (a reading reads READ_MAX bytes), so every row's pieces
// are bounded.
static_assert(READ_MAX < 100000);

// Adds printf-formatted text to the row while it fits; false, adding nothing, when it does not.
class RowBuilder {
  public:
    explicit RowBuilder(SaveLossesText& out) : out_(out) {}
    template <typename... Values> bool add(const char* format, Values... values) {
        std::array<char, SCREEN_COLUMNS + 1> piece{};
        const int written = std::snprintf(piece.data(), piece.size(), format, values...);
        if (written < 0 || out_.length + static_cast<std::size_t>(written) > SCREEN_COLUMNS) {
            return false;
        }
        std::memcpy(&out_.text[out_.length], piece.data(), static_cast<std::size_t>(written) + 1);
        out_.length += static_cast<std::size_t>(written);
        return true;
    }
    std::size_t length() const { return out_.length; }

  private:
    SaveLossesText& out_;
};

// The row in the long words, or false when they do not fit; in the short words it always fits,
// the pieces that would not ending as "...".
bool build_losses(const SaveLosses& losses, bool short_words, SaveLossesText& out) {
    out = {};
    RowBuilder row(out);
    row.add("%s", LOSSES_TEXT);
    std::size_t left = 0; // pieces still to add
    for (const LossWords& words : LOSS_WORDS) {
        left += words.count(losses) != 0 ? 1U : 0U;
    }
    bool first = true;
    for (const LossWords& words : LOSS_WORDS) {
        const std::uintmax_t count = words.count(losses);
        if (count == 0) {
            continue;
        }
        --left;
        const bool more = words.goes_on(losses);
        const char* noun = count == 1 && !more ? words.one
                           : short_words       ? words.short_more
                                               : words.more;
        std::array<char, SCREEN_COLUMNS + 1> piece{};
        std::snprintf(piece.data(), piece.size(), "%s%ju%s %s", first ? "" : SEPARATOR_TEXT, count,
                      more ? "+" : "", noun);
        // A piece with others after it leaves room for the "..." that would tell of them.
        const std::size_t needs =
            std::strlen(piece.data()) + (left > 0 ? std::strlen(MORE_TEXT) : 0);
        if (out.length + needs > SCREEN_COLUMNS) {
            if (!short_words) {
                return false;
            }
            row.add("%s", MORE_TEXT);
            return true;
        }
        row.add("%s", piece.data());
        first = false;
    }
    return true;
}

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
    if (!build_losses(losses, false, out)) {
        build_losses(losses, true, out);
    }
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
    screen_goto(screen, length <= room ? SAVE_LOSSES_COLUMN : SCREEN_COLUMNS - length + 1, row);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", text.text.data());
    screen_set_attr(screen, ATTR_NORMAL);
}
