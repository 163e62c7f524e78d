// How far a load or a check reads, and how an end request stops a read that waits.
#pragma once

#include <cstddef>

// The most bytes a load or a check reads of a file, a block more at most to learn whether the
// file goes on. A list takes at most 20 pieces of 79 characters with CR LF, some 1.6 KiB; a
// settings file the old editor or a person wrote is a few KiB at most with its comments. 64 KiB
// leaves room for any of them while a file of nothing but CRs, a sparse file of terabytes or an
// endless file of the kernel's costs only that much reading before it is refused.
inline constexpr std::size_t READ_MAX = std::size_t{64} << 10;

// Sets the question a read cut short by a signal asks before it tries again: true ends the read
// with EINTR. Reads ask it before each read call too, so an end request that came before the
// read is seen. Without one, an interrupted read is simply tried again.
void set_read_stop(bool (*stop)());

// Whether the question set by set_read_stop says to stop.
bool read_stop_requested();
