// On Windows a save puts its files in place by two renames (ReplaceFileW, or the moves that mend
// one stopped half way), and between them either file may be the only copy of a text. While the
// save says it commits, the console's end handler removes nothing, for a while, but waits for
// the files to be in place (pending_temp_windows.cpp). Windows only.
#pragma once

// false: the handler has already removed the temporary file, as the program ends.
bool begin_pending_commit();
// pending: the path the handler is to remove from now on (copied), nullptr for none.
void end_pending_commit(const wchar_t* pending);
