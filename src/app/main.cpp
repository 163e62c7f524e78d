// zibedit: a full-screen editor for the settings files of the ZIB backup program.

#include "app/command_line.hpp"
#include "files/read_bound.hpp"
#include "save/pending_temp.hpp"
#include "screens/edit_named_file.hpp"
#include "screens/main_menu.hpp"
#include "term/curses_terminal.hpp"
#include "term/terminal_signals.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <unistd.h>

namespace {

CursesTerminal* terminal_in_use = nullptr;

// Every way the program ends once it has the terminal: the menu's return, or end_program from
// deep inside a screen. A terminating signal that arrived during a save, which was let finish,
// still decides the exit code.
[[noreturn]] void give_back_and_exit(int exit_code) {
    if (exit_code == 0) {
        exit_code = CursesTerminal::late_signal_exit_code();
    }
    terminal_in_use->finish();
    std::exit(exit_code);
}

} // namespace

int main(int argc, char* argv[]) {
    // --check, --help and --version answer without a terminal, so a script or CI can ask; so
    // does an argument that cannot be used.
    const StartRequest start =
        run_command_line(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
    if (start.status) {
        return *start.status;
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr, "zibedit: standard input and output must be a terminal\n");
        return 1;
    }
    // A fault in the middle of a save takes its temporary file away with it.
    terminal_signals_on_fault(&remove_pending_temp);
    CursesTerminal terminal;
    if (!terminal.start()) {
        std::fprintf(stderr, "zibedit: %s\n", terminal.error());
        return 1;
    }
    terminal_in_use = &terminal;
    set_program_end(give_back_and_exit);
    // An end request (TERM, HUP, ...) stops a read that waits, a file of the kernel's that never
    // ends, so the load gives up and the key read after it ends the program.
    set_read_stop([] { return CursesTerminal::late_signal_exit_code() != 0; });
    // Zero-filled, as the PC's start-up left it; static so the tables never sit on the stack.
    static EditState state{};
    if (start.directory != nullptr) {
        std::strncpy(state.listed_directory.data(), start.directory,
                     state.listed_directory.size() - 1);
    }
    Console con(terminal);
    give_back_and_exit(start.file != nullptr
                           ? edit_named_file(con, state, start.kind, start.file, start.exists)
                           : main_menu(con, state));
}
