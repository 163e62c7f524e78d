// The process's arguments on Windows as the program's own text, UTF-8: the C library's argv is
// in the ANSI code page, which loses every character outside it. Windows only.
#pragma once

#include <span>

// The arguments of the command line, argv[0] first, each UTF-8 and zero-terminated; kept for
// the whole run. Empty when the system gives none.
std::span<char* const> windows_utf8_arguments();
