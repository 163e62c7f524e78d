// How standard output is buffered when it is a terminal or a console, so that what it prints
// keeps its order with standard error's: line by line. msvcrt takes _IOLBF for full buffering,
// so a Windows console's output goes unbuffered.
#pragma once

#include <cstdio>

#ifdef _WIN32
inline constexpr int TERMINAL_BUFFERING = _IONBF;
#else
inline constexpr int TERMINAL_BUFFERING = _IOLBF;
#endif
