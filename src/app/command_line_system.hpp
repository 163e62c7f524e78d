// What the command line asks the system about the names it is given: one file a kind of system,
// so that command_line.cpp keeps to the rules. Errors are errno values, for strerror.
#pragma once

#include "files/name_case.hpp"
#include "sys/path_separator.hpp" // last_path_separator

// While the command line answers (an option's output, a refusal), standard output and error
// show the program's text right. A terminal takes the locale's bytes as they stand; a Windows
// console is made to read UTF-8 for that time, given back after, at exit and at a Ctrl+C.
class AnswerConsole {
  public:
    AnswerConsole();
    ~AnswerConsole();
    AnswerConsole(const AnswerConsole&) = delete;
    AnswerConsole& operator=(const AnswerConsole&) = delete;
};

// Where the manual is, as the end of --help and the usage's last line tell it: the manual page
// on a POSIX system, the text beside zibedit.exe in its zip on Windows.
extern const char* const MANUAL_TEXT;
// The rest of --help's sentence on arguments that look like a path, from "like a path".
extern const char* const PATH_RULE_TEXT;
extern const char* const MORE_TEXT;

// Whether c parts a directory from the name after it: '/', and on Windows '\' too.
bool is_path_separator(char c);

// 0 when the name leads to something (a directory, a file, ...), else why not: ENOENT or
// ENOTDIR when there is nothing of that name, another error when it cannot be looked at.
int look_at(const char* name);

// Whether the name is a directory.
bool is_directory(const char* name);

// Makes dir the current directory: 0, and moved set when it is another directory than the one
// before (known only when both could be looked at; otherwise moved is set too); else errno.
int enter_directory(const char* dir, bool& moved);
