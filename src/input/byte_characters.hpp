// The characters in the bytes a terminal sends, decoded by the program itself so that a byte
// that is no character costs only itself: it becomes one stand-in character, which the PC
// keyboard has no key for, and the bytes after it are read as they are. UTF-8 is read here;
// any other character set through the C library's mbrtowc in the locale, a byte at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cwchar>

enum class ByteCharset : std::uint8_t {
    Utf8,
    Locale, // the character set of the C library's current locale
};

// What one byte gives: nothing yet (inside a character), a character, or the stand-in for what
// it cut short and then what it is itself.
struct CharactersOfByte {
    std::array<char32_t, 2> characters{};
    std::uint8_t count = 0;
};

class ByteCharacters {
  public:
    // The stand-in for a byte that is no character: U+FFFD, the Unicode replacement character.
    static constexpr char32_t STAND_IN = 0xFFFD;

    explicit ByteCharacters(ByteCharset charset = ByteCharset::Utf8) : charset_(charset) {}

    CharactersOfByte take(std::uint8_t byte);
    // Inside a character: more bytes are needed.
    bool partial() const { return pending_ != 0; }
    // The character being read will not be finished: forgets it, giving the stand-in.
    char32_t cut_short();

  private:
    CharactersOfByte take_utf8(std::uint8_t byte);
    CharactersOfByte start_utf8(std::uint8_t byte);
    CharactersOfByte take_locale(std::uint8_t byte);

    ByteCharset charset_;
    std::uint8_t pending_ = 0; // bytes of the character read so far (UTF-8: still to come)
    char32_t value_ = 0;       // UTF-8: the bits so far
    std::uint8_t low_ = 0x80;  // UTF-8: the range the next byte must be in
    std::uint8_t high_ = 0xBF;
    std::mbstate_t state_{};
};
