#include "editor/save_prompt.hpp"

#include "console/keyboard.hpp"
#include "editor/save_report.hpp"

namespace {

constexpr const char* CHANGES_TEXT = "You've Made Changes to the File ";
constexpr const char* SAVE_AS_TEXT = "Save the File as ";
constexpr const char* NAME_TEXT = " %s ";
constexpr const char* CHANGE_NAME_TEXT = "Change %s to: ";

// The answers, each a key letter in ATTR_ALERT and the rest of its word in ATTR_NORMAL.
constexpr const char* ANSWER_PIECES[][2] = {{"Y)", "es "}, {"A)", "bort "}, {"C)", "hange Name: "}};

enum class Answer { Yes, Abort, ChangeName };

void draw_prompt(Screen& screen, const char* name) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    screen_goto(screen, 10, 12);
    screen_print(screen, CHANGES_TEXT);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, "%s", name);
    screen_set_attr(screen, ATTR_NORMAL);
    screen_goto(screen, 10, 14);
    screen_print(screen, SAVE_AS_TEXT);
    screen_set_attr(screen, ATTR_HIGHLIGHT);
    screen_print(screen, NAME_TEXT, name);
    for (const auto& piece : ANSWER_PIECES) {
        screen_set_attr(screen, ATTR_ALERT);
        screen_print(screen, piece[0]);
        screen_set_attr(screen, ATTR_NORMAL);
        screen_print(screen, piece[1]);
    }
}

// Waits for one of the seven answer keys; every other key is ignored.
Answer read_answer(Console& con) {
    for (;;) {
        switch (key_get(con)) {
        case PCKEY_ESCAPE:
        case 'A':
        case 'a':
            return Answer::Abort;
        case 'Y':
        case 'y':
            return Answer::Yes;
        case 'C':
        case 'c':
            return Answer::ChangeName;
        default:
            break;
        }
    }
}

} // namespace

void save_prompt(Console& con, EditState& state) {
    const char* name = state.chosen_name();
    for (;;) {
        draw_prompt(con.screen, name);
        switch (read_answer(con)) {
        case Answer::Abort:
            return;
        case Answer::Yes:
            if (save_and_report(con, state, name, true)) {
                return;
            }
            break;
        case Answer::ChangeName: {
            screen_goto(con.screen, 10, 18);
            screen_print(con.screen, CHANGE_NAME_TEXT, name);
            LineBuffer<13> new_name;
            line_get(con, new_name);
            if (new_name.empty() || save_and_report(con, state, new_name.text(), false)) {
                return;
            }
            break;
        }
        }
    }
}
