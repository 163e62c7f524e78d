#include "app/command_line.hpp"

#include "check/check_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#ifndef ZIBEDIT_VERSION
#error "ZIBEDIT_VERSION is set by CMake from the project's version"
#endif

namespace {

// One line a usage form and one an option, so that a new option adds a line to each list. The
// check's form comes from the check (check/check_command.hpp), between these pieces.
constexpr const char* USAGE_BEFORE_CHECK_FORM = "Usage: zibedit\n"
                                                "       zibedit ";
constexpr const char* USAGE_BEFORE_CHECK_OPTION =
    "\n"
    "       zibedit --help | --version\n"
    "\n"
    "A full-screen editor for the settings files of the ZIB backup program: defaults\n"
    "files (*.DFT), exclude lists (*.XJB) and include lists (*.JBK). It edits the\n"
    "files of the current directory, one file a run, in a terminal of 80x25 or more.\n"
    "\n"
    "Keys:\n"
    "  menu            1 a defaults file, 2 an exclude list, 3 an include list;\n"
    "                  4 or Escape leaves\n"
    "  file list       the number of a file, Enter, then any key but Escape opens it\n"
    "  edit screen     the number of a line, Enter, then its new text and Enter;\n"
    "                  Enter alone at the line number ends the editing\n"
    "  save question   Y saves, C saves under a new name, A or Escape abandons\n"
    "\n"
    "Options:\n"
    "  ";
constexpr const char* USAGE_AFTER_CHECK_OPTION =
    "\n"
    "                  tell what editing and saving would do to each settings file\n"
    "                  (all of this directory's without FILEs); exit status 1 when\n"
    "                  any has a warning, 2 on an error\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "Other arguments are ignored.\n"
    "\n"
    "The manual: man zibedit\n";

constexpr const char* VERSION_TEXT = "zibedit " ZIBEDIT_VERSION "\n";

// Writes an answer, its pieces in turn, to standard output; a failed write (a closed pipe, a full
// disk) is told on standard error and ends the program with status 1, as a shell script would
// want to see.
int answer(std::initializer_list<const char*> pieces) {
    errno = 0;
    bool written = true;
    for (const char* piece : pieces) {
        written = written && std::fputs(piece, stdout) >= 0;
    }
    written = written && std::fflush(stdout) == 0;
    if (!written) {
        const int error = errno;
        std::fprintf(stderr, "zibedit: cannot write to standard output: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> run_command_line(std::span<char* const> args) {
    if (args.size() < 2 || args[1] == nullptr) {
        return std::nullopt;
    }
    const std::string_view option = args[1];
    if (option == CHECK_OPTION) {
        return check_main(args); // needs no terminal, and writes nothing to any file
    }
    if (option == "--help") {
        return answer({USAGE_BEFORE_CHECK_FORM, CHECK_OPTION, " ", CHECK_ARGUMENTS,
                       USAGE_BEFORE_CHECK_OPTION, CHECK_OPTION, " ", CHECK_ARGUMENTS,
                       USAGE_AFTER_CHECK_OPTION});
    }
    if (option == "--version") {
        return answer({VERSION_TEXT});
    }
    return std::nullopt;
}
