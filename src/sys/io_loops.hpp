// The one read loop and the one write loop: every read and write of the program's own files and
// of its fault restore goes through them, so a signal that cuts a call short is dealt with in
// one place.
#pragma once

#include <cstddef>
#include <sys/types.h>

// Asked before each read call: true gives the read up (EINTR).
using ReadStop = bool (*)();
// A read call: size bytes at most into to, from the file's position when at is negative, from
// offset at otherwise (the position kept).
using ReadCall = ssize_t (*)(int fd, void* to, std::size_t size, off_t at);
// A write call, as write(2).
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// read(2) or pread(2), as at asks: the read loop's call unless it is given another.
ssize_t plain_read(int fd, void* to, std::size_t size, off_t at);
// write(2): the write loop's call unless it is given another.
ssize_t plain_write(int fd, const void* data, std::size_t size);

// One read of at most size bytes, tried again while a signal cuts it short, unless stop (asked
// before each try, the first too) says to give up: then -1 with errno EINTR. What the call gave
// otherwise: the bytes read, 0 at the end, -1 with errno.
ssize_t read_some(int fd, void* to, std::size_t size, off_t at = -1, ReadStop stop = nullptr,
                  ReadCall call = plain_read);

struct TransferDone {
    std::size_t bytes = 0; // moved, whether or not the rest was
    int error = 0;         // 0, or the errno value of the call that stopped it
};

// size bytes read at offset at (the position when negative), on through short reads, until all
// of them came, the file ended (bytes < size, error 0) or a read failed.
TransferDone read_full(int fd, void* to, std::size_t size, off_t at = -1);

// All of size bytes written, again after a signal cut a write short, on after a write that took
// part of it; a write that takes nothing means there is no room (ENOSPC). Safe in a signal
// handler: it calls nothing but write_call.
TransferDone write_all(int fd, const void* data, std::size_t size,
                       WriteCall write_call = plain_write);
