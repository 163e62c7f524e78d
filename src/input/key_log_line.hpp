// One line of the key log (ZIBEDIT_KEYLOG): when a read came, the bytes the terminal sent in it,
// and the PC key bytes the decoder made of them, for a user to send in when a key does the wrong
// thing. Pure, so a table tests it; loop/key_log writes the lines.
//
//   2026-12-25 11:02:09.123 got "\x1b[1;5D" gave 00 73
//   2026-12-25 11:02:09.148 quiet gave 1b
//   2026-12-25 11:02:10.001 got "\x1b[I" gave nothing
//
// The time is UTC. The bytes are shown as printable ASCII where they are that (a backslash and
// a quote with a backslash before them) and as \xNN otherwise; "quiet" is the escape delay
// passing with no more bytes, which ends a lone Escape or a sequence cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct KeyLogTime {
    long long seconds = 0; // since the epoch
    int milliseconds = 0;
};

// The longest line format_key_log_line writes, newline included; more bytes than fit show as
// "..." at the end of their part.
inline constexpr std::size_t KEY_LOG_LINE_MAX = 512;

// Writes the line, newline included, into out; returns its length. No bytes received means
// the quiet.
std::size_t format_key_log_line(KeyLogTime when, std::span<const std::uint8_t> received,
                                std::span<const std::uint8_t> given,
                                std::span<char, KEY_LOG_LINE_MAX> out);
