#include "input/byte_characters.hpp"

#include <cstddef>
#include <cstdlib>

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

constexpr std::size_t NO_CHARACTER = static_cast<std::size_t>(-1);
constexpr std::size_t NOT_YET = static_cast<std::size_t>(-2);

// Whether at most room more bytes can finish the character begun in state. Every byte is tried
// as the next, and after one that keeps the character going every byte as the one after it,
// bytes from 0x80 up first, where most sets have the bytes that go on a character; past two
// bytes more the C library's word that the character goes on is taken.
bool can_finish(const std::mbstate_t& state, std::size_t room) {
    constexpr int BYTE_VALUES = 256;
    const auto try_byte = [](std::mbstate_t& in, int i) {
        const char c = static_cast<char>((i + 0x80) % BYTE_VALUES);
        wchar_t ignored = 0;
        return std::mbrtowc(&ignored, &c, 1, &in);
    };
    for (int first = 0; first < BYTE_VALUES; ++first) {
        std::mbstate_t after_first = state;
        const std::size_t got = try_byte(after_first, first);
        if (got == NO_CHARACTER) {
            continue;
        }
        if (got != NOT_YET) {
            return true;
        }
        if (room < 2) {
            continue;
        }
        for (int second = 0; second < BYTE_VALUES; ++second) {
            std::mbstate_t after_second = after_first;
            const std::size_t got_second = try_byte(after_second, second);
            if (got_second != NO_CHARACTER && (got_second != NOT_YET || room > 2)) {
                return true;
            }
        }
    }
    return false;
}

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

// The locale's own character set, through mbrtowc with a state kept from byte to byte. The
// bytes held are always the start of some character, so a byte that cannot go on with them
// ends them alone (one stand-in) and is read afresh itself. mbrtowc does not always know at
// once: glibc's GB18030 takes any third byte on trust until the fourth, so that 81 30 then '#'
// would wait on, and the '#' go with the broken character. Each byte after the first is
// therefore held only when some bytes still to come can finish the character.
CharactersOfByte ByteCharacters::take_locale(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    wchar_t wc = 0;
    std::size_t got = std::mbrtowc(&wc, &c, 1, &state_);
    if (got == NOT_YET && pending_ > 0) {
        const std::size_t held = std::size_t{pending_} + 1;
        const auto longest = static_cast<std::size_t>(MB_CUR_MAX);
        if (held >= longest || !can_finish(state_, longest - held)) {
            got = NO_CHARACTER;
        }
    }
    if (got == NOT_YET) {
        ++pending_;
        return {};
    }
    if (got == NO_CHARACTER) {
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
