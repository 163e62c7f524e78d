// Text-mode file reading and writing as the PC did it: CR dropped and Ctrl-Z ending the text on
// the way in, LF turned into CR LF on the way out. Fixed buffers, no heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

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
// rather than by the size of the file (bytes the text mode drops, CRs, still have to be read).
class DosTextReader {
  public:
    explicit DosTextReader(int fd) : fd_(fd) {}

    // Reads characters up to and including the next LF, never more than size - 1, and ends them
    // with a zero byte (the text itself may hold zero bytes). False when nothing is left, or on a
    // read error, which drops the partly read line.
    bool read_line(char* line, std::size_t size);

    // How the text mode treated the bytes of the last read_line, whether it gave a line or not.
    const TextTrace& trace() const { return trace_; }
    // Whether a Ctrl-Z ended the text.
    bool ctrl_z_seen() const { return ctrl_z_seen_; }
    // The errno value of a failed read, or 0.
    int error() const { return error_; }
    // Once a Ctrl-Z ended the text: reads the rest of the file and counts its bytes, the ones
    // the text mode never delivers. 0 otherwise; on a read error error() tells.
    std::uintmax_t count_bytes_after_ctrl_z();

  private:
    enum class Fill { Data, End, Error };
    Fill fill(); // the next block of the file into block_

    int fd_;
    std::array<char, 4096> block_{};
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false; // end of file or Ctrl-Z seen: nothing more is read
    bool ctrl_z_seen_ = false;
    int error_ = 0;
    TextTrace trace_;
};

using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// Buffers the output and turns LF into CR LF; remembers the first failure so one check at the end
// tells whether every byte reached the file.
class DosTextWriter {
  public:
    DosTextWriter(int fd, WriteCall write_call) : fd_(fd), write_(write_call) {}

    void put_text(const char* text);
    bool flush(); // false when any write failed; errno tells why
    // The bytes put since the last flush; all of them while no more than a block was put.
    const char* pending() const { return block_.data(); }
    std::size_t pending_size() const { return len_; }
    static constexpr std::size_t BLOCK_SIZE = 4096;

  private:
    void put_byte(char byte);

    int fd_;
    WriteCall write_;
    std::array<char, BLOCK_SIZE> block_{};
    std::size_t len_ = 0;
    int error_ = 0;
};
