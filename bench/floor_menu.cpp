// The floor: the least an ncurses program does to show zibedit's title screen and menu once and
// wait for a key. zibedit's start-up, CPU time, memory and bytes are held against it, so it does
// nothing zibedit's screen does not need: no key tables of its own, no colours beyond the four
// it uses, and only the terminal modes every program that reads keys asks for.
// The texts are zibedit's; bench/floor_screen.sh checks the two screens are the same.
// With --type it echoes every key under the menu until a signal ends it: the floor of the
// instructions one typed character costs.

#include <clocale>
#include <cstring>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

enum Pair : short { TEXT = 1, HIGHLIGHT, TITLE, ALERT };

void put(int row, int column, Pair pair, const wchar_t* text) {
    attrset(COLOR_PAIR(pair));
    mvaddwstr(row - 1, column - 1, text); // rows and columns from 1, as zibedit counts them
}

// A double frame of width + 1 columns and height + 1 rows, its inside left as it was.
void frame(int top, int left, int width, int height, Pair pair) {
    wchar_t edge[82];
    for (int i = 1; i < width; ++i) {
        edge[i] = L'═';
    }
    edge[width + 1] = L'\0';
    edge[0] = L'╔';
    edge[width] = L'╗';
    put(top, left, pair, edge);
    for (int row = top + 1; row < top + height; ++row) {
        put(row, left, pair, L"║");
        put(row, left + width, pair, L"║");
    }
    edge[0] = L'╚';
    edge[width] = L'╝';
    put(top + height, left, pair, edge);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    // The modes any ncurses program that reads keys asks for, as zibedit asks for its own: the
    // keypad's application mode, so the cursor and function keys send what the terminal's
    // description lists, and Alt with a key told apart from the key.
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    curs_set(0);
    start_color();
    constexpr short BRIGHT = 8;
    init_pair(TEXT, COLOR_WHITE + BRIGHT, COLOR_BLUE);
    init_pair(HIGHLIGHT, COLOR_YELLOW + BRIGHT, COLOR_BLUE);
    init_pair(TITLE, COLOR_YELLOW + BRIGHT, COLOR_BLACK);
    init_pair(ALERT, COLOR_YELLOW + BRIGHT, COLOR_RED);
    bkgd(COLOR_PAIR(TEXT));

    frame(10, 19, 40, 10, HIGHLIGHT);
    frame(2, 24, 30, 4, TITLE);
    put(3, 25, TITLE, L"                             ");
    put(3, 26, TITLE, L" ZIB - BACKUP - EDITOR v1.5 ");
    put(4, 25, TITLE, L"                             ");
    put(4, 29, TITLE, L"Settings files for ZIB");
    put(5, 25, TITLE, L"                             ");
    put(5, 27, TITLE, L"(c) 2026 the zibedit team");
    const wchar_t* const items[] = {L" Edit a Defaults File", L" Edit an Exclude File",
                                    L" Edit an Include File", L" Return to ZIB"};
    const wchar_t* const numbers[] = {L" 1 ", L" 2 ", L" 3 ", L" 4 "};
    for (int i = 0; i < 4; ++i) {
        put(12 + 2 * i, 26, ALERT, numbers[i]);
        put(12 + 2 * i, 29, HIGHLIGHT, items[i]);
    }
    refresh();
    if (argc > 1 && std::strcmp(argv[1], "--type") == 0) {
        move(22, 28);
        attrset(COLOR_PAIR(HIGHLIGHT));
        for (int ch = getch(); ch != ERR; ch = getch()) {
            addch(static_cast<chtype>(ch));
        }
    } else {
        getch();
    }
    endwin();
    return 0;
}
