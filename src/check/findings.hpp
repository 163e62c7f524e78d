// What the check found in one file: one line of text each, told against a line of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

// The formats' checks follow the printf the texts are made with. On mingw-w64 the C++ library
// asks for the C99 printf of its own runtime (%zu, %ju), not msvcrt's, and its header names that
// printf's kind of format.
#ifdef __MINGW_PRINTF_FORMAT
#define ZIB_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define ZIB_PRINTF_FORMAT printf
#endif

enum class Severity {
    Note,    // a save changes the bytes, not what the editor or the backup program reads
    Warning, // the editor, a save or the backup program loses or changes something that matters
};

inline constexpr std::size_t FINDING_TEXT_SIZE = 320;
// More than one file can produce: a few findings for each of the twenty lines read, a few more
// for the file as a whole.
inline constexpr std::size_t FINDINGS_MAX = 128;

struct Finding {
    std::size_t line; // the line of the file on disk, from 1
    Severity severity;
    std::array<char, FINDING_TEXT_SIZE> text;
};

class Findings {
  public:
    // Adds a finding with a printf-formatted text, cut to fit.
    void add(std::size_t line, Severity severity, const char* format, ...)
        __attribute__((format(ZIB_PRINTF_FORMAT, 4, 5)));
    // Puts them in line order, keeping the order of findings on the same line.
    void sort_by_line();
    void clear() { count_ = 0; }

    std::size_t size() const { return count_; }
    const Finding& operator[](std::size_t i) const { return items_[i]; }
    bool has_warning() const;

  private:
    std::array<Finding, FINDINGS_MAX> items_{};
    std::size_t count_ = 0;
};

// Text built in a fixed buffer from pieces; a piece that does not fit is cut.
class TextBuilder {
  public:
    TextBuilder(char* out, std::size_t size) : out_(out), size_(size) { out_[0] = '\0'; }
    void add(const char* format, ...) __attribute__((format(ZIB_PRINTF_FORMAT, 2, 3)));
    const char* text() const { return out_; }

  private:
    char* out_;
    std::size_t size_;
    std::size_t used_ = 0;
};
