// The temporary file a save has made and not yet renamed or removed, known to the fault handler
// so that a fault during the save (SIGSEGV sent by kill, an abort) takes it away too. One save
// runs at a time, so one name, in a fixed buffer: the handler may neither allocate nor lock.
#pragma once

// The file name in the directory open as dir now exists and is the save's own. A name too long
// for the buffer is not kept: a fault then leaves the file, as SIGKILL does.
void note_pending_temp(int dir, const char* name);

// The file was renamed over its target or removed: nothing is pending.
void forget_pending_temp();

// Removes the pending file, if any. Only unlink: safe in a signal handler.
void remove_pending_temp();
