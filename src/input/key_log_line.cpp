#include "input/key_log_line.hpp"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

// Appends to a line of fixed room; the callers keep to it with fits().
class LineWriter {
  public:
    explicit LineWriter(std::span<char, KEY_LOG_LINE_MAX> out) : out_(out) {}
    // Whether n more bytes leave `keep` bytes of room.
    bool fits(std::size_t n, std::size_t keep) const { return length_ + n + keep <= out_.size(); }
    void put(std::string_view text) {
        for (const char c : text) {
            out_[length_++] = c;
        }
    }
    std::size_t length() const { return length_; }

  private:
    std::span<char, KEY_LOG_LINE_MAX> out_;
    std::size_t length_ = 0;
};

constexpr std::string_view HEX = "0123456789abcdef";
constexpr std::string_view MORE = "...";

// Room kept, while the received bytes are written, for the given part: " gave", some pairs,
// "..." and the newline.
constexpr std::size_t GIVEN_ROOM = 128;
// Room kept after each given pair: " ..." and the newline.
constexpr std::size_t END_ROOM = 1 + MORE.size() + 1;

// The calendar's own arithmetic, the same on every system (no gmtime_r on Windows).
void put_time(LineWriter& line, KeyLogTime when) {
    using namespace std::chrono;
    const sys_seconds at{seconds{when.seconds}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    char text[40];
    const int n = std::snprintf(
        text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), when.milliseconds);
    line.put({text, static_cast<std::size_t>(n)});
}

void put_received(LineWriter& line, std::span<const std::uint8_t> received) {
    line.put(" got \"");
    for (const std::uint8_t byte : received) {
        char escaped[4];
        std::size_t n = 0;
        if (byte == '\\' || byte == '"') {
            escaped[n++] = '\\';
            escaped[n++] = static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            escaped[n++] = static_cast<char>(byte);
        } else {
            escaped[n++] = '\\';
            escaped[n++] = 'x';
            escaped[n++] = HEX[byte >> 4];
            escaped[n++] = HEX[byte & 0xF];
        }
        // The whole escape is tested before any of it is put, so a \x1b is never cut in half. The
        // room kept is 3 + 1 + 128 = 132 bytes: escapes end at 380 at the latest, the dots and
        // closing quote at 384.
        if (!line.fits(n, MORE.size() + 1 + GIVEN_ROOM)) {
            line.put(MORE);
            break;
        }
        line.put({escaped, n});
    }
    line.put("\"");
}

} // namespace

std::size_t format_key_log_line(KeyLogTime when, std::span<const std::uint8_t> received,
                                std::span<const std::uint8_t> given,
                                std::span<char, KEY_LOG_LINE_MAX> out) {
    LineWriter line(out);
    put_time(line, when);
    if (received.empty()) {
        line.put(" quiet");
    } else {
        put_received(line, received);
    }
    line.put(" gave");
    if (given.empty()) {
        line.put(" nothing");
    }
    for (const std::uint8_t byte : given) {
        // A pair takes 3 bytes and END_ROOM is 5, so pairs go on while the length is at most 504.
        if (!line.fits(3, END_ROOM)) {
            line.put(" ");
            line.put(MORE);
            break;
        }
        // 0x73 becomes " 73"; the array has no NUL, hence the explicit length below.
        const char pair[3] = {' ', HEX[byte >> 4], HEX[byte & 0xF]};
        line.put({pair, 3});
    }
    line.put("\n");
    return line.length();
}
