/*
 * Answers the command line's questions about a name with stat and chdir, keeping nothing from one
 * call to the next. stat follows symbolic links, so a link to a directory counts as a directory,
 * and one that leads nowhere gives ENOENT.
 */
#include "app/command_line_system.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// A terminal shows the locale's bytes as they stand: nothing to set up or give back.
AnswerConsole::AnswerConsole() = default;
AnswerConsole::~AnswerConsole() = default;

const char* const MANUAL_TEXT =
    "The manual: man zibedit, or before installing, in the source tree:\n"
    "man ./docs/zibedit.1\n";
const char* const PATH_RULE_TEXT =
    "like a path (a '/' in it, or an extension) but names no directory and no\n"
    "settings file, with status 1; any other word, such as a DOS switch (/X), is\n"
    "ignored.\n"
    "\n";
const char* const MORE_TEXT = "More: zibedit --help, or man zibedit\n";

bool is_path_separator(char c) {
    return c == '/';
}

int look_at(const char* name) {
    struct stat st {};
    return stat(name, &st) == 0 ? 0 : errno;
}

bool is_directory(const char* name) {
    struct stat st {};
    return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

int enter_directory(const char* dir, bool& moved) {
    struct stat before {};
    struct stat after {};
    // Taken before chdir, for "." means the new directory afterwards. Device and inode together
    // identify a directory, so "zibedit ." leaves moved false.
    const bool known = stat(".", &before) == 0;
    if (chdir(dir) != 0) {
        return errno;
    }
    moved = !known || stat(".", &after) != 0 || after.st_dev != before.st_dev ||
            after.st_ino != before.st_ino;
    return 0;
}
