// Prints, as the command line's answers print, to the console it runs in: a list's line of
// CP437 bytes on standard output and its last argument as an escaped name on standard error,
// with the console's output code page before, during and after. console_text.sh reads the pane.
#include "app/command_line_system.hpp"
#include "app/windows_arguments.hpp"
#include "text/escape_name.hpp"
#include "text/line_text.hpp"

#include <cstdio>
#include <span>
#include <windows.h>

int wmain(int argc, wchar_t* argv[]) {
    const std::span<char* const> args = windows_utf8_arguments(argc, argv);
    const UINT before = GetConsoleOutputCP();
    UINT during = 0;
    {
        const AnswerConsole console;
        const char line[] = "C:\\CAF\x90 \xc9\xcd\xbb";
        put_line_in_locale(stdout, line, sizeof line - 1);
        std::fputc('\n', stdout);
        std::fputs("zibedit: ", stderr);
        put_escaped_name(stderr, args.empty() ? "" : args.back(), locale_is_utf8());
        std::fputs(": no such directory\n", stderr);
        during = GetConsoleOutputCP();
    }
    std::printf("code page %u %u %u\n", before, during, GetConsoleOutputCP());
    return 0;
}
