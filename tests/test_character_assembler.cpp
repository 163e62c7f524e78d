/*
 * Feeds byte strings through a CharacterAssembler one byte at a time and compares the characters
 * that come out under a UTF-8 locale, the C locale and a Latin-1 locale. Each test puts its locale
 * in force and checks that it took before it makes an assembler, because the same bytes give
 * different characters under different locales.
 */
#include "input/character_assembler.hpp"

#include "support/scoped_locale.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The characters the bytes give, fed one at a time as the read loop feeds them.
std::u32string assemble(std::string_view bytes) {
    CharacterAssembler assembler;
    std::u32string out;
    for (const char byte : bytes) {
        // An empty result is no error: the byte was either held as the start of a character or
        // dropped.
        if (const auto ch = assembler.feed(static_cast<std::uint8_t>(byte))) {
            out += *ch;
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::string_view bytes;
    std::u32string_view characters;
};

} // namespace

// A broken sequence costs only its own bytes: the byte that breaks it off is read afresh.
TEST(CharacterAssembler, Utf8LocaleLosesOnlyWhatIsNoCharacter) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    const Case cases[] = {
        {"a pasted name", "CAF\xC3\x89\\DATA\r", U"CAF\u00C9\\DATA\r"},
        {"three bytes", "\xE2\x82\xAC!", U"\u20AC!"},
        {"a lead byte broken off by Enter", "\xC3\r", U"\r"},
        {"half of three broken off by Escape", "\xE2\x82\x1B[A", U"\x1B[A"},
        {"a lead byte broken off by another", "\xC3\xC3\x89", U"\u00C9"},
        {"a continuation byte alone",
         "\x89"
         "A",
         U"A"},
        {"a byte no UTF-8 has",
         "\xFF"
         "B\r",
         U"B\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assemble(c.bytes), c.characters) << c.what;
    }
}

TEST(CharacterAssembler, SingleByteLocales) {
    {
        ScopedLocale plain("C");
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(assemble("CAF\xC3\x89\\DATA\\*.*\r"), U"CAF\\DATA\\*.*\r")
            << "a UTF-8 terminal in the C locale: the two bytes of the letter lost, no more";
    }
    std::string reason;
    // An empty name means that no such locale was found, with the cause in reason; the C locale
    // checks above have run by then.
    const std::string latin1 = latin1_locale(reason);
    if (latin1.empty()) {
        GTEST_SKIP() << reason;
    }
    ScopedLocale locale(latin1.c_str());
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(assemble("CAF\xC9\r"), U"CAF\u00C9\r");
}

TEST(CharacterAssembler, ResetForgetsAHeldStart) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    CharacterAssembler assembler;
    // 0xC3 opens a two-byte letter, so it is held and gives nothing yet; 0x89 would complete
    // U+00C9 if the reset had not come between them.
    EXPECT_FALSE(assembler.feed(0xC3));
    EXPECT_TRUE(assembler.holds());
    assembler.reset();
    EXPECT_FALSE(assembler.holds());
    EXPECT_FALSE(assembler.feed(0x89)) << "the rest of the forgotten letter is no character";
    EXPECT_EQ(assembler.feed('A'), U'A');
}
