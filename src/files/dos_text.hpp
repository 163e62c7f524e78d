// Text-mode file reading as the PC did it: CR dropped and Ctrl-Z ending the text. Fixed buffers,
// no heap. (The way out, LF turned into CR LF, is encode_list in list_file.hpp.)
#pragma once

#include "files/read_bound.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <system_error>

// What the text mode did while reading one line: how many characters it delivered, whether
// its LF came as CR LF, how many CRs it dropped that stood before anything but an LF, and
// whether a Ctrl-Z ended the text. The editor ignores it; the check reports it.
struct TextTrace {
    std::size_t length = 0; // characters delivered, the LF included; zero bytes count too
    bool crlf = false;
    std::size_t stray_crs = 0;
    bool ctrl_z = false;
};

// Reads only as far as asked, in small blocks, so the cost of a load is bounded by what is kept
// rather than by the size of the file (bytes the text mode drops, CRs, still have to be read),
// and never past limit bytes (READ_MAX, read_bound.hpp).
class DosTextReader {
  public:
    explicit DosTextReader(int fd, std::size_t limit = READ_MAX) : fd_(fd), limit_(limit) {}

    // Reads characters up to and including the next LF, never more than size - 1, and ends them
    // with a zero byte (the text itself may hold zero bytes). False when nothing is left, on a
    // read error, which drops the partly read line, or at the limit.
    bool read_line(char* line, std::size_t size);

    // How the text mode treated the bytes of the last read_line, whether it gave a line or not.
    const TextTrace& trace() const { return trace_; }
    // Whether a Ctrl-Z ended the text.
    bool ctrl_z_seen() const { return ctrl_z_seen_; }
    // The errno value of a failed read (EINTR for one that an end request stopped), or none.
    std::error_code error() const { return error_; }
    // Whether the reading stopped at the limit with the file going on past it.
    bool cut_at_limit() const { return cut_; }
    // Once a Ctrl-Z ended the text: reads on up to the limit and counts the bytes, the ones the
    // text mode never delivers (cut_at_limit() tells whether there are more). 0 otherwise; on a
    // read error error() tells.
    std::uintmax_t count_bytes_after_ctrl_z();

  private:
    enum class Fill { Data, End, Error };
    Fill fill(); // the next block of the file into block_, within the limit
    ssize_t read_block(char* to, std::size_t size);

    int fd_;
    std::size_t limit_;
    std::size_t taken_ = 0; // bytes read from the file so far
    std::array<char, 4096> block_{};
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false; // end of file, Ctrl-Z, limit or error: nothing more is read
    bool ctrl_z_seen_ = false;
    bool cut_ = false;
    std::error_code error_;
    TextTrace trace_;
};
