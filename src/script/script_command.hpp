// zibedit --print, --add, --replace, --delete, --ensure, --remove: a settings file's list read
// or changed from a script, by the editor's rules and with its save, without a terminal.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

// The usage forms, one a line, each after "zibedit " and the first with nothing before it, as
// the program's usage text shows them.
inline constexpr const char* SCRIPT_USAGE_FORMS = "zibedit --print FILE...\n"
                                                  "       zibedit --add [--drop] FILE TEXT...\n"
                                                  "       zibedit --replace [--drop] FILE N TEXT\n"
                                                  "       zibedit --delete [--drop] FILE N...\n"
                                                  "       zibedit --ensure [--drop] FILE TEXT...\n"
                                                  "       zibedit --remove [--drop] FILE TEXT...\n";

// The options in --help, each with what it does.
inline constexpr const char* SCRIPT_OPTIONS_HELP =
    "  --print FILE... print each file's list, a line of output a line of the list;\n"
    "                  with several files each line led by FILE:N:\n"
    "  --add FILE TEXT...\n"
    "                  add each TEXT as a new line of an exclude or include list\n"
    "  --replace FILE N TEXT\n"
    "                  replace line N; a single space makes the line blank\n"
    "  --delete FILE N...\n"
    "                  remove lines N; the lines after them close up\n"
    "  --ensure FILE TEXT...\n"
    "                  add each TEXT unless a line equals it (ASCII case ignored)\n"
    "  --remove FILE TEXT...\n"
    "                  remove every line equal to a TEXT\n"
    "  --drop          save even where the save leaves out what the file holds\n"
    "                  beside its list (comments, hidden lines, lines past 20, text\n"
    "                  after a Ctrl-Z); without it such a file is left as it is\n"
    "                  A TEXT is at most 59 characters of the PC's character set,\n"
    "                  with no space, ';' or control. --add and --ensure make a\n"
    "                  FILE not there yet; --ensure and --remove write nothing when\n"
    "                  nothing changes. Errors: FILE: error: REASON; exit status 1\n"
    "                  when a file is refused or cannot be read or saved, 2 for\n"
    "                  wrong arguments.\n";

// Whether the option is one of the list commands.
bool is_script_option(std::string_view option);

// Runs the command args[0] (one of the options above) on the arguments after it: lists to out,
// errors to err. Returns the exit status: 0, 1 when a file was refused or could not be read or
// saved, 2 when the arguments are wrong.
int run_script(std::span<char* const> args, std::FILE* out, std::FILE* err);

// run_script on the process's arguments (args[1] is the option), to standard output and error;
// stdout gets a buffer of the program's own, so printing allocates nothing.
int script_main(std::span<char* const> args);
