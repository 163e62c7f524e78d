// The Windows read loop's wake-up: one manual-reset event in place of POSIX's pipe, set by every
// note (wake_windows.cpp) and waited on beside the console input (input_wait_windows.cpp).
#pragma once

// The event's HANDLE, or nullptr while closed or when none could be made.
void* wake_event();
