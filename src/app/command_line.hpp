// The command line: the options zibedit answers on standard output in place of starting the
// editor, and what the editor is to open.
#pragma once

#include "state/file_kind.hpp"

#include <optional>
#include <span>

// How the editor starts, as the first argument asks.
struct StartRequest {
    // Answered here, without a terminal: an option, or an argument that cannot be used. The
    // program ends with this status.
    std::optional<int> status;
    // A settings file to open at once, by its name's kind, or nullptr for the menu.
    const char* file = nullptr;
    FileKind kind = KIND_NONE;
    bool exists = false; // false: a new list, created only by a save
    // The directory zibedit DIR moved to, when it is not the one the program started in, for
    // the chooser to tell; nullptr otherwise.
    const char* directory = nullptr;
};

// Looks at the first argument; the others are ignored. An option known here is carried out and
// its status comes back; one that begins with '-' and is no option gets the usage on standard
// error and status 2. A directory becomes the current directory (the menu then works in it); a
// name ending in .DFT, .XJB or .JBK, in any case, in any directory that exists, is the file to
// open (a file that differs from it only in case, when it is the only one, is that file). An
// argument that looks like a path (a '/' in it, DOS-style switches such as "/X" aside, or an
// extension) and names neither is refused with the reason and status 1. Anything else (no
// arguments, or words the program that starts the editor passed for its own reasons) starts the
// menu as usual.
StartRequest run_command_line(std::span<char* const> args);
