#include "files/save_losses_words.hpp"

#include "files/read_bound.hpp"

#include <cstdio>

namespace {

constexpr const char* SEPARATOR_TEXT = ", ";

// Each kind of loss, in the order the words tell them, with its words for one and for more.
struct LossWords {
    std::size_t SaveLosses::*count;
    const char* one;
    const char* more;
};
constexpr LossWords LOSS_WORDS[] = {
    {&SaveLosses::comments, "comment", "comments"},
    {&SaveLosses::hidden_lines, "hidden line", "hidden lines"},
    {&SaveLosses::cut_lines, "line cut at 59", "lines cut at 59"},
    {&SaveLosses::unloaded_lines, "line past 20", "lines past 20"},
};
// The other counts are at most 20, the slots they share; the lines past the twentieth are
// counted only as far as a reading reads, so their count has at most five digits too, and the
// text room for all of them.
static_assert(READ_MAX < 100000);

} // namespace

SaveLossesWords save_losses_words(const SaveLosses& losses) {
    SaveLossesWords out;
    const auto add = [&out](const char* format, auto... values) {
        const std::size_t room = out.text.size() - out.length;
        const int written = std::snprintf(&out.text[out.length], room, format, values...);
        if (written > 0) {
            out.length += static_cast<std::size_t>(written) < room
                              ? static_cast<std::size_t>(written)
                              : room - 1;
        }
    };
    bool first = true;
    for (const LossWords& words : LOSS_WORDS) {
        const std::size_t count = losses.*words.count;
        if (count == 0) {
            continue;
        }
        add("%s", first ? "" : SEPARATOR_TEXT);
        first = false;
        // The file goes on past what was read: at least this many.
        const bool more = words.count == &SaveLosses::unloaded_lines && losses.unloaded_more;
        add("%zu%s %s", count, more ? "+" : "", count == 1 && !more ? words.one : words.more);
    }
    return out;
}
