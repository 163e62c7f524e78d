#include "screens/save_losses_row.hpp"

#include "files/save_losses_words.hpp"

#include <cstdio>

namespace {

constexpr const char* LOSSES_TEXT = "Not saved: ";

} // namespace

SaveLossesText save_losses_text(const SaveLosses& losses) {
    SaveLossesText out;
    if (!losses.any()) {
        return out;
    }
    const SaveLossesWords words = save_losses_words(losses);
    const int written =
        std::snprintf(out.text.data(), out.text.size(), "%s%s", LOSSES_TEXT, words.text.data());
    if (written > 0) {
        out.length = static_cast<std::size_t>(written) < out.text.size()
                         ? static_cast<std::size_t>(written)
                         : out.text.size() - 1;
    }
    return out;
}

void draw_save_losses(Screen& screen, const SaveLosses& losses) {
    const SaveLossesText row = save_losses_text(losses);
    if (row.length == 0) {
        return;
    }
    const int room = SCREEN_COLUMNS - SAVE_LOSSES_COLUMN + 1;
    const int length = static_cast<int>(row.length);
    screen_goto(screen, length <= room ? SAVE_LOSSES_COLUMN : SCREEN_COLUMNS - length + 1,
                SAVE_LOSSES_ROW);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", row.text.data());
    screen_set_attr(screen, ATTR_NORMAL);
}
