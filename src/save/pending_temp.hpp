// The temporary file a save has made and not yet renamed or removed, known to the fault handler
// so that a fault during the save (SIGSEGV sent by kill, an abort) takes it away too. One save
// runs at a time, so one name, in a fixed buffer: the handler may neither allocate nor lock.
#pragma once

// The file name in the directory open as dir now exists and is the save's own. A name too long
// for the buffer is not kept: a fault then leaves the file, as SIGKILL does. On Windows, which
// has no directory descriptors, dir is not used and name is the file's whole path, and the three
// may be called from different threads (the console's end handler runs in one of its own).
void note_pending_temp(int dir, const char* name);

// The file was renamed over its target or removed: nothing is pending.
void forget_pending_temp();

// Removes the pending file, if any. Only unlink: safe in a signal handler, and on Windows in the
// console's end handler while the save goes on in its own thread.
void remove_pending_temp();
