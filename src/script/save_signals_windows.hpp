// The console control handler that a list command's save registers on Windows, named for the
// tests, which hand it events the way the console does. Windows only.
#pragma once

#include <windows.h>

// While a SaveSignals lives: a Ctrl+C or Ctrl+Break is held (TRUE), and ends the program as
// the system's handler would once the save is done; any other event waits for the save's end
// (a bounded time, after which the save's temporary file is removed) and goes on to the next
// handler (FALSE), at last the system's, which ends the process.
BOOL WINAPI end_request_during_save(DWORD event);
