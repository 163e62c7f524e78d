#include "input/byte_characters.hpp"

namespace {

CharactersOfByte one(char32_t ch) {
    return {{ch, 0}, 1};
}

// The stand-in for what was cut short, then what the byte itself gave.
CharactersOfByte after_stand_in(CharactersOfByte got) {
    got.characters[1] = got.characters[0];
    got.characters[0] = ByteCharacters::STAND_IN;
    ++got.count;
    return got;
}

constexpr std::uint8_t CONTINUATION_LOW = 0x80;
constexpr std::uint8_t CONTINUATION_HIGH = 0xBF;

} // namespace

CharactersOfByte ByteCharacters::take(std::uint8_t byte) {
    return charset_ == ByteCharset::Utf8 ? take_utf8(byte) : take_locale(byte);
}

char32_t ByteCharacters::cut_short() {
    pending_ = 0;
    state_ = {};
    return STAND_IN;
}

// UTF-8 as Unicode defines it well formed: no overlong forms, no surrogates, nothing past
// U+10FFFF. A first byte limits the range of the second (low_, high_).
CharactersOfByte ByteCharacters::take_utf8(std::uint8_t byte) {
    if (pending_ == 0) {
        return start_utf8(byte);
    }
    if (byte < low_ || byte > high_) {
        pending_ = 0;
        return after_stand_in(start_utf8(byte));
    }
    value_ = value_ << 6 | (byte & 0x3F);
    low_ = CONTINUATION_LOW;
    high_ = CONTINUATION_HIGH;
    if (--pending_ == 0) {
        return one(value_);
    }
    return {};
}

CharactersOfByte ByteCharacters::start_utf8(std::uint8_t byte) {
    low_ = CONTINUATION_LOW;
    high_ = CONTINUATION_HIGH;
    if (byte < 0x80) {
        return one(byte);
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        pending_ = 1;
        value_ = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        pending_ = 2;
        value_ = byte & 0x0F;
        low_ = byte == 0xE0 ? 0xA0 : CONTINUATION_LOW;   // shorter forms exist below
        high_ = byte == 0xED ? 0x9F : CONTINUATION_HIGH; // surrogates above
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        pending_ = 3;
        value_ = byte & 0x07;
        low_ = byte == 0xF0 ? 0x90 : CONTINUATION_LOW;
        high_ = byte == 0xF4 ? 0x8F : CONTINUATION_HIGH; // past U+10FFFF above
    } else {
        return one(STAND_IN); // a continuation byte out of place, or never in UTF-8
    }
    return {};
}

// The locale's own character set, through mbrtowc with a state kept from byte to byte.
CharactersOfByte ByteCharacters::take_locale(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    wchar_t wc = 0;
    const std::size_t got = std::mbrtowc(&wc, &c, 1, &state_);
    if (got == static_cast<std::size_t>(-2)) {
        ++pending_;
        return {};
    }
    if (got == static_cast<std::size_t>(-1)) {
        state_ = {};
        if (pending_ == 0) {
            return one(STAND_IN);
        }
        pending_ = 0;
        return after_stand_in(take_locale(byte));
    }
    pending_ = 0;
    return one(static_cast<char32_t>(wc));
}
