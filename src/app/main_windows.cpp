// zibedit on Windows: the console program. The command line comes in UTF-16 and is the
// program's own UTF-8 from here on; the screen is the console's (wincon/).

#include "app/command_line.hpp"
#include "app/windows_arguments.hpp"
#include "files/read_bound.hpp"
#include "save/pending_temp.hpp"
#include "screens/edit_named_file.hpp"
#include "screens/main_menu.hpp"
#include "wincon/windows_console.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

WindowsConsole* console_in_use = nullptr;

// Every way the program ends once it has the console: the menu's return, or end_program from
// deep inside a screen. A request to end that came during a save, which was let finish, still
// decides the exit code.
[[noreturn]] void give_back_and_exit(int exit_code) {
    if (exit_code == 0) {
        exit_code = WindowsConsole::late_end_exit_code();
    }
    console_in_use->finish();
    std::exit(exit_code);
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    // The arguments as UTF-8, from the system's UTF-16: the names in them are the program's text.
    const std::span<char* const> args = windows_utf8_arguments(argc, argv);
    // --check, --help and --version answer without a console, so a script or CI can ask; so
    // does an argument that cannot be used.
    const StartRequest start = run_command_line(args);
    if (start.status) {
        return *start.status;
    }
    if (!WindowsConsole::on_console()) {
        std::fprintf(stderr, "zibedit: standard input and output must be a console\n");
        return 1;
    }
    // A window closed in the middle of a save takes its temporary file away with it.
    WindowsConsole::on_forced_end(&remove_pending_temp);
    WindowsConsole console;
    if (!console.start()) {
        std::fprintf(stderr, "zibedit: %s\n", console.error());
        return 1;
    }
    console_in_use = &console;
    set_program_end(give_back_and_exit);
    // A request to end stops a read that waits, so the load gives up and the key read after it
    // ends the program.
    set_read_stop([] { return WindowsConsole::late_end_exit_code() != 0; });
    // Zero-filled, as the PC's start-up left it; static so the tables never sit on the stack.
    static EditState state{};
    if (start.directory != nullptr) {
        std::strncpy(state.listed_directory.data(), start.directory,
                     state.listed_directory.size() - 1);
    }
    Console con(console);
    give_back_and_exit(start.file != nullptr
                           ? edit_named_file(con, state, start.kind, start.file, start.exists)
                           : main_menu(con, state));
}
