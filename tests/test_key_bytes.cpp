// The decoder fed the terminal's bytes, as the read loop hands them over: the characters are
// read from them in the program, so a byte that is no character costs only itself.
#include "input/key_decoder.hpp"
#include "support/scoped_locale.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A burst of bytes, then the escape delay's quiet; the PC bytes read out after each byte, or
// after the whole burst as a read loop may.
Bytes decode_bytes(ByteCharset charset, std::string_view sent, bool whole = false) {
    KeyDecoder decoder;
    decoder.read_bytes_as(charset);
    Bytes out;
    const auto read_out = [&] {
        while (decoder.has_byte()) {
            out.push_back(decoder.next_byte());
        }
    };
    for (const char c : sent) {
        decoder.feed_byte(static_cast<std::uint8_t>(c));
        if (!whole) {
            read_out();
        }
    }
    decoder.feed(InputEvent::quiet());
    read_out();
    EXPECT_FALSE(decoder.needs_quiet());
    return out;
}

Bytes pc(std::string_view bytes) {
    return {bytes.begin(), bytes.end()};
}

struct BytesCase {
    const char* what;
    std::string_view sent;
    Bytes utf8; // read as UTF-8
    Bytes c;    // read in the C locale, through mbrtowc
};

TEST(KeyDecoderBytes, AByteThatIsNoCharacterCostsOnlyItself) {
    const ScopedLocale c_locale("C");
    ASSERT_TRUE(c_locale.ok());
    const BytesCase cases[] = {
        {"a UTF-8 name pasted", "CAF\xC3\x89\\DATA\r", pc("CAF\x90\\DATA\r"), pc("CAF\\DATA\r")},
        {"a Latin-1 byte", "CAF\xC9\\DATA\r", pc("CAF\\DATA\r"), pc("CAF\\DATA\r")},
        {"Enter after a foreign character", "\xC3\xA9\r", pc("\x82\r"), pc("\r")},
        {"a character cut short by the next",
         "\xE2\x95"
         "A\r",
         pc("A\r"), pc("A\r")},
        {"an overlong form, a surrogate, past U+10FFFF", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80.",
         pc("."), pc(".")},
        {"a box piece in three bytes", "\xE2\x95\x94", {0xC9}, {}},
        {"a character cut short by the quiet", "a\xE2\x95", pc("a"), pc("a")},
        {"a sequence after a foreign byte", "\xFF\x1b[A", {0, 0x48}, {0, 0x48}},
        {"a foreign byte cuts a sequence short",
         "\x1b[1\xC3\x89"
         "a",
         {0x90, 'a'},
         pc("a")},
        {"a mouse report's raw bytes past 127 count one each", "\x1b[M \xA0!x", pc("x"), pc("x")},
        {"Alt with a foreign byte: nothing", "\x1b\xC3\x89z", pc("z"), pc("z")},
    };
    for (const BytesCase& c : cases) {
        EXPECT_EQ(decode_bytes(ByteCharset::Utf8, c.sent), c.utf8) << c.what << " (UTF-8)";
        EXPECT_EQ(decode_bytes(ByteCharset::Locale, c.sent), c.c) << c.what << " (C locale)";
    }
}

TEST(KeyDecoderBytes, AReadFedWholeGivesWhatItsBytesGiveOneByOne) {
    const std::string_view bursts[] = {
        "\x1bOP\x1bOQ\x1b[15~\x1b[1;5D\xC3\x89\xC3"
        "a\x1b\x1b[A\x1b[<0;1;1M\xFF\x1b"
        "C\x1b[1~Q",
        "\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP\x1bOP"
        "\x1bOP",
    };
    const std::string ctrl_at(KeyDecoder::BURST, '\0'); // a pair each: the most a byte gives
    for (const std::string_view burst : {bursts[0], bursts[1], std::string_view(ctrl_at)}) {
        ASSERT_LE(burst.size(), KeyDecoder::BURST);
        const Bytes one_by_one = decode_bytes(ByteCharset::Utf8, burst);
        EXPECT_EQ(decode_bytes(ByteCharset::Utf8, burst, true), one_by_one);
        EXPECT_GE(one_by_one.size(), 16U);
    }
}

TEST(KeyDecoderBytes, TheLocalesOwnCharacterSet) {
    std::string reason;
    const std::string latin1 = latin1_locale(reason);
    if (latin1.empty()) {
        GTEST_SKIP() << reason;
    }
    const ScopedLocale locale(latin1.c_str());
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(decode_bytes(ByteCharset::Locale, "CAF\xC9\\DATA\r"), pc("CAF\x90\\DATA\r"));
    EXPECT_EQ(decode_bytes(ByteCharset::Locale, "\xE9\x1b[A"), Bytes({0x82, 0, 0x48}));

    const ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    EXPECT_EQ(decode_bytes(ByteCharset::Locale, "CAF\xC3\x89\xC9\\\r"), pc("CAF\x90\\\r"));
}

// A set whose characters take up to four bytes, the second and fourth of them may be ASCII
// digits: a broken character costs only its own bytes, and the byte that broke it is read
// afresh, whether it is a character, the start of another or of a key's sequence.
TEST(KeyDecoderBytes, ABrokenCharacterOfALongerSetCostsOnlyItself) {
    std::string reason;
    const std::string gb18030 = gb18030_locale(reason);
    if (gb18030.empty()) {
        GTEST_SKIP() << reason;
    }
    const ScopedLocale locale(gb18030.c_str());
    ASSERT_TRUE(locale.ok());
    const struct {
        const char* what;
        std::string_view sent;
        Bytes pc;
    } cases[] = {
        {"a character of four bytes", "CAF\x81\x30\x87\x37\\\r", pc("CAF\x90\\\r")},
        {"two of four bytes, then a character", "\x81\x30#ABC\r", pc("#ABC\r")},
        {"three of four bytes, then a character", "\x81\x30\x81#A", pc("#A")},
        {"one of two bytes, then a character", "\x81#A", pc("#A")},
        {"a character CP437 lacks, then a character",
         "\x81\x30\x81\x30"
         "A",
         pc("A")},
        {"two of four bytes, then a key's sequence", "\x81\x30\x1b[A", {0, 0x48}},
        {"two of four bytes, cut short by the quiet", "a\x81\x30", pc("a")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_bytes(ByteCharset::Locale, c.sent), c.pc) << c.what;
    }
}

} // namespace
