#include "app/command_line.hpp"

#include "app/command_line_system.hpp"
#include "check/check_command.hpp"
#include "files/current_directory.hpp"
#include "files/dir_search.hpp"
#include "files/name_case.hpp"
#include "files/name_there.hpp"
#include "script/script_command.hpp"
#include "state/edit_state.hpp"
#include "text/escape_name.hpp"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#ifndef ZIBEDIT_VERSION
#error "ZIBEDIT_VERSION is set by CMake from the project's version"
#endif

namespace {

// One line a usage form and one an option, so that a new option adds a line to each list. The
// check's form comes from the check (check/check_command.hpp), between these pieces. The forms
// alone answer an argument that is no option, with a pointer to the rest; --help gives the
// forms and the rest.
constexpr const char* USAGE_BEFORE_CHECK_FORM = "Usage: zibedit [DIRECTORY]\n"
                                                "       zibedit FILE\n"
                                                "       zibedit ";
constexpr const char* USAGE_BEFORE_SCRIPT_FORMS = "\n       ";
constexpr const char* USAGE_AFTER_SCRIPT_FORMS = "       zibedit --help | --version\n";
constexpr const char* USAGE_BEFORE_CHECK_OPTION =
    "\n"
    "A full-screen editor for the settings files of the ZIB backup program: defaults\n"
    "files (*.DFT), exclude lists (*.XJB) and include lists (*.JBK). It edits the\n"
    "files of the current directory, or of DIRECTORY, one file a run, in a terminal\n"
    "of 80x24 or more. FILE, a name ending in .DFT, .XJB or .JBK in any case, is\n"
    "opened at once, without the menu, and saved where it is; a FILE not there yet\n"
    "starts a new, empty list (a defaults file with its five lines blank), which\n"
    "only a save creates.\n"
    "\n"
    "Keys:\n"
    "  menu            1 a defaults file, 2 an exclude list, 3 an include list;\n"
    "                  4 or Escape leaves\n"
    "  file list       the number of a file, Enter, then any key but Escape opens it\n"
    "  edit screen     the number of a line, Enter, then its new text and Enter;\n"
    "                  Enter alone at the line number ends the editing\n"
    "  save question   Y saves, C saves under a new name (another file's name is\n"
    "                  asked about first), A or Escape abandons\n"
    "\n"
    "Options:\n"
    "  ";
constexpr const char* USAGE_AFTER_CHECK_OPTION =
    "\n"
    "                  tell what editing and saving would do to each settings file\n"
    "                  (all of this directory's without FILEs); exit status 1 when\n"
    "                  any has a warning, 2 on an error\n";
constexpr const char* USAGE_AFTER_SCRIPT_OPTIONS =
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "Only the first argument counts, but for the options that take more. One that\n"
    "begins with '-' and is none of these is refused with status 2; one that looks\n";
// PATH_RULE_TEXT (command_line_system.hpp) follows: what looks like a path, in its system's
// terms.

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

// An argument that cannot be used, told on standard error (the name escaped, as every name
// there is) before any terminal is taken; status 1.
int refuse(const char* name, const char* reason) {
    std::setlocale(LC_CTYPE, "");
    std::fputs("zibedit: ", stderr);
    put_escaped_name(stderr, name, locale_is_utf8());
    std::fprintf(stderr, ": %s\n", reason);
    return 1;
}

// Whether the directory part of a path ("." when it has none) is a directory.
bool in_a_directory(const char* path) {
    const char* slash = last_path_separator(path);
    if (slash == nullptr) {
        return is_directory(".");
    }
    PathBuffer directory{};
    const auto length = slash == path ? std::size_t{1} : static_cast<std::size_t>(slash - path);
    std::memcpy(directory.data(), path, length);
    return is_directory(directory.data());
}

// The last part of a path, the name itself.
const char* last_part(const char* path) {
    const char* slash = last_path_separator(path);
    return slash != nullptr ? slash + 1 : path;
}

// The path the editor opens: the name as given, or the one file that differs from it only in
// case; kept for the whole run.
PathBuffer opened_path{};

// A settings file to open: there already (in the letters' case given, or in the only other
// case it is there in), or new in a directory that is.
StartRequest open_file(const char* path, FileKind kind) {
    StartRequest start;
    if (std::strlen(path) >= opened_path.size()) {
        start.status = refuse(path, std::strerror(ENAMETOOLONG));
        return start;
    }
    switch (find_name_case(path, opened_path)) {
    case NameCase::Several:
        start.status = refuse(path, "no such file, and more than one differs from it only in case");
        return start;
    case NameCase::Exact:
    case NameCase::OtherCase:
    case NameCase::Missing:
        break;
    }
    // A link to a missing file is a new file too: the save makes it where the link leads. A
    // name that cannot be looked at is taken as there, for the editor to tell why it cannot be
    // opened.
    start.exists = look_at(opened_path.data()) != ENOENT;
    if (!start.exists && !in_a_directory(path)) {
        start.status = refuse(path, "no such directory to make it in");
        return start;
    }
    start.file = opened_path.data();
    start.kind = kind;
    return start;
}

// A DOS-style switch ("/X", "/v1440"), which the program that starts the editor may pass for
// its own reasons: a slash first and no other, naming nothing there is.
bool is_dos_switch(const char* argument) {
    return argument[0] == '/' && argument[1] != '\0' && last_path_separator(argument) == argument &&
           !name_there(argument);
}

// Whether the name's last part ends in an extension: a dot after its first character, and
// something after the dot.
bool has_extension(const char* path) {
    const char* name = last_part(path);
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && dot != name && dot[1] != '\0';
}

// An argument that is no directory and no settings file's name. One that looks like a path (a
// '/' in it, or an extension) was meant as one, so it is refused with the reason rather than
// left to start the menu somewhere the user did not ask for; anything else is left alone.
std::optional<int> refuse_if_a_path(const char* argument) {
    const bool has_slash = last_path_separator(argument) != nullptr && !is_dos_switch(argument);
    if (!has_slash && !has_extension(argument)) {
        return std::nullopt;
    }
    const int error = look_at(argument);
    if (error == 0 || has_extension(argument)) {
        return refuse(argument, "not a settings file (*.DFT, *.XJB or *.JBK)");
    }
    if (error == ENOENT || error == ENOTDIR) {
        return refuse(argument, "no such directory");
    }
    return refuse(argument, std::strerror(error));
}

// The directory the menu works in after zibedit DIR, for the chooser to tell, unless it is the
// one the program started in.
PathBuffer working_directory{};

const char* moved_directory() {
    return current_directory(working_directory);
}

} // namespace

StartRequest run_command_line(std::span<char* const> args) {
    StartRequest start;
    if (args.size() < 2 || args[1] == nullptr) {
        return start;
    }
    const AnswerConsole console; // for what the answers print, until they are done
    const char* argument = args[1];
    const std::string_view option = argument;
    if (option == CHECK_OPTION) {
        start.status = check_main(args); // needs no terminal, and writes nothing to any file
    } else if (is_script_option(option)) {
        start.status = script_main(args); // needs no terminal either
    } else if (option == "--help") {
        start.status = answer({USAGE_BEFORE_CHECK_FORM, CHECK_OPTION, " ", CHECK_ARGUMENTS,
                               USAGE_BEFORE_SCRIPT_FORMS, SCRIPT_USAGE_FORMS,
                               USAGE_AFTER_SCRIPT_FORMS, USAGE_BEFORE_CHECK_OPTION, CHECK_OPTION,
                               " ", CHECK_ARGUMENTS, USAGE_AFTER_CHECK_OPTION, SCRIPT_OPTIONS_HELP,
                               USAGE_AFTER_SCRIPT_OPTIONS, PATH_RULE_TEXT, MANUAL_TEXT});
    } else if (option == "--version") {
        start.status = answer({VERSION_TEXT});
    } else if (option.starts_with('-')) {
        refuse(argument, "not an option");
        for (const char* piece :
             {USAGE_BEFORE_CHECK_FORM, CHECK_OPTION, " ", CHECK_ARGUMENTS,
              USAGE_BEFORE_SCRIPT_FORMS, SCRIPT_USAGE_FORMS, USAGE_AFTER_SCRIPT_FORMS, MORE_TEXT}) {
            std::fputs(piece, stderr);
        }
        start.status = 2;
    } else if (is_directory(argument)) {
        bool moved = false;
        if (const int error = enter_directory(argument, moved); error != 0) {
            start.status = refuse(argument, std::strerror(error));
        } else if (moved) {
            start.directory = moved_directory();
        }
    } else if (const FileKind kind = kind_of_path(argument); kind != KIND_NONE) {
        start = open_file(argument, kind);
    } else {
        start.status = refuse_if_a_path(argument);
    }
    return start;
}
