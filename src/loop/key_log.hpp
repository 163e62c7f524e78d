// The key log a user asks for with ZIBEDIT_KEYLOG=FILE: a line for each read of the terminal,
// with the bytes it brought and the PC key bytes they gave (see input/key_log_line.hpp), to send
// in when a key does the wrong thing. Appended to, so runs follow one another in one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class KeyLog {
  public:
    KeyLog() = default;
    ~KeyLog() { close(); }
    KeyLog(const KeyLog&) = delete;
    KeyLog& operator=(const KeyLog&) = delete;

    // Opens the file ZIBEDIT_KEYLOG names, if it is set and not empty: for appending, never
    // through a symbolic link, nor waiting for a reader of a FIFO. Only a file of the user's own
    // is taken: a new one, or a regular file the user owns, made 0600 either way; another
    // user's file, a device or a FIFO is refused. On Windows: a file on a disk that is no link. On
    // failure or refusal, says so in one line on standard error (called before the screen is taken,
    // so the line stays on the terminal) and logs nothing.
    void open_from_environment();
#ifdef _WIN32
    bool active() const {
        return handle_ != nullptr;
    }
#else
    bool active() const {
        return fd_ >= 0;
    }
#endif

    // One read: the bytes it brought (none: the escape delay passed) and what they gave.
    void record(std::span<const std::uint8_t> received, std::span<const std::uint8_t> given);

    void close();

  private:
    // The open file: a descriptor (key_log.cpp), or a HANDLE on Windows (key_log_windows.cpp).
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};
