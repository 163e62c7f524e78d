#include "files/save_losses_words.hpp"

#include "files/read_bound.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* SEPARATOR_TEXT = ", ";
constexpr const char* MORE_TEXT = ", ...";

// Each kind of loss, in the order the words tell them, with its words for one and for more, and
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
// The counts have at most five digits (a reading reads READ_MAX bytes), so the longest text,
// every piece in its long words, fits SAVE_LOSSES_WORDS_MAX.
static_assert(READ_MAX < 100000);
constexpr std::size_t longest_text() {
    std::size_t length = 0;
    for (const LossWords& words : LOSS_WORDS) {
        length += std::char_traits<char>::length(SEPARATOR_TEXT) + std::size("99999+ ") - 1 +
                  std::max(std::char_traits<char>::length(words.one),
                           std::char_traits<char>::length(words.more));
    }
    return length;
}
static_assert(longest_text() <= SAVE_LOSSES_WORDS_MAX);

} // namespace

SaveLossesWords save_losses_words(const SaveLosses& losses, LossWording wording, std::size_t room) {
    SaveLossesWords out;
    room = std::min(room, SAVE_LOSSES_WORDS_MAX);
    const bool short_words = wording == LossWording::Short;
    std::size_t left = 0; // pieces still to add
    for (const LossWords& words : LOSS_WORDS) {
        left += words.count(losses) != 0 ? 1U : 0U;
    }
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
        std::array<char, SAVE_LOSSES_WORDS_MAX + 1> piece{};
        const int written =
            std::snprintf(piece.data(), piece.size(), "%s%ju%s %s",
                          out.length == 0 ? "" : SEPARATOR_TEXT, count, more ? "+" : "", noun);
        const std::size_t length = written > 0 ? static_cast<std::size_t>(written) : 0;
        // A piece with others after it leaves room for the "..." that would tell of them.
        const std::size_t needs = length + (left > 0 ? std::strlen(MORE_TEXT) : 0);
        if (out.length + needs > room) {
            out.whole = false;
            if (!short_words) {
                out.text = {};
                out.length = 0;
                return out;
            }
            const std::size_t more_length = std::strlen(MORE_TEXT);
            std::memcpy(&out.text[out.length], MORE_TEXT, more_length + 1);
            out.length += more_length;
            return out;
        }
        std::memcpy(&out.text[out.length], piece.data(), length + 1);
        out.length += length;
    }
    return out;
}
