// The process's arguments on Windows as the program's own text, UTF-8: the C library's argv is
// in the ANSI code page, which loses every character outside it, so the program starts at wmain
// (-municode), whose arguments are the system's UTF-16. Windows only.
#pragma once

#include <span>

// The arguments wmain was given (argv[0] first) each as UTF-8 and zero-terminated, with a null
// pointer after the last; kept for the whole run.
std::span<char* const> windows_utf8_arguments(int argc, wchar_t* argv[]);
