/*
 * Checks how terminal input becomes the bytes of a PC keyboard, and how a terminal's own key
 * descriptions are learned. Small builders make lists of events, and run() plays each list through
 * a fresh decoder, comparing the bytes that come out and requiring that nothing is still held
 * back. In the expected bytes a 0 is the first half of a pair whose second half is the key's scan
 * code. Bytes that could still grow into a longer sequence are held until the next event or a
 * quiet decides them, so many cases end in QUIET. The last tests leave the events out and ask the
 * lookup functions and the key table directly.
 */
#include "input/key_capabilities.hpp"
#include "input/key_decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Events = std::vector<InputEvent>;
using Bytes = std::vector<std::uint8_t>;

// Joins two lists in order. The left one is taken by value, so a chain such as QUIET + text("a") +
// QUIET grows a copy and leaves the shared QUIET as it was.
Events operator+(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bytes as the terminal library hands over what it does not recognise: one character each.
Events text(std::string_view bytes) {
    Events events;
    for (const char c : bytes) {
        // Without the cast a byte past 127 would turn negative where char is signed: 0xC3 would
        // widen to 0xFFFFFFC3 instead of 0xC3.
        events.push_back(InputEvent::character(static_cast<unsigned char>(c)));
    }
    return events;
}
// One event with a whole code point, for characters outside ASCII; text() would give an event for
// each of their bytes.
Events ch(char32_t c) {
    return {InputEvent::character(c)};
}
// A key the terminal library has recognised by itself, so no escape sequence is involved. The
// modifiers are flags and may be or-ed together.
Events key(NamedKey k, std::uint8_t mods = MOD_NONE) {
    return {InputEvent::named(k, mods)};
}
// A list of one event, so that it joins the others with +. It stands for the pause that tells the
// decoder no more bytes of a sequence are coming.
const Events QUIET = {InputEvent::quiet()};

// Feeds the events as the terminal back end does, reading out every byte after each one.
Bytes decode(KeyDecoder& decoder, const Events& events, bool& left_waiting) {
    Bytes out;
    for (const InputEvent& event : events) {
        decoder.feed(event);
        // One event can release several bytes. In ESC [ Enter nothing may come out at the [, which
        // could begin an arrow key, so the Enter alone brings 0, 0x1A and 13.
        while (decoder.has_byte()) {
            out.push_back(decoder.next_byte());
        }
    }
    // Taken after the last event only. A case that expects no bytes would otherwise pass while the
    // decoder still held the start of a sequence, ready to spoil the next key.
    left_waiting = decoder.needs_quiet();
    return out;
}

struct Case {
    const char* what;
    Events events;
    // An empty list states that the events must give nothing, which is how swallowed sequences are
    // written.
    Bytes bytes;
};

// A terminal description's key capabilities, as the back end hands them to the decoder.
struct Capability {
    const char* name;
    // A view, not a copy: the descriptions here are built from string literals, which last as long
    // as the program.
    std::string_view sequence;
};
using Description = std::vector<Capability>;

// Each case gets its own decoder, so neither held bytes nor learned keys pass from one to the
// next. The description is taught before the first event, and without one the decoder has its
// grammar alone. The checks do not stop the loop, so one failing case does not hide those after
// it.
void run(const std::vector<Case>& cases, const Description& description = {}) {
    for (const Case& c : cases) {
        KeyDecoder decoder;
        for (const Capability& capability : description) {
            // The result is left unread because a description may hold entries the table refuses:
            // FAKE_TERMINAL's kbs is a lone DEL, which does not begin with Escape, and DEL must
            // still erase afterwards.
            decoder.table().learn(capability.name, capability.sequence);
        }
        bool left_waiting = false;
        EXPECT_EQ(decode(decoder, c.events, left_waiting), c.bytes) << c.what;
        EXPECT_FALSE(left_waiting) << c.what << ": still holds part of a sequence";
    }
}

// DEL and Ctrl-H both become 8, and a character outside ASCII becomes its CP437 byte or nothing.
// The left arrow and the smiley are the pictures CP437 shows for 27 and 1, so converting them by
// picture would type Escape or Ctrl-A. The Ctrl-@ case gives its length, since a view made from
// the literal alone would end before the zero byte.
TEST(KeyDecoder, CharactersAndControlBytes) {
    run({
        {"printable ASCII", text("aZ5 ~"), {'a', 'Z', '5', ' ', '~'}},
        {"Enter", text("\r"), {13}},
        {"Ctrl-J", text("\n"), {10}},
        {"DEL is Backspace", text("\x7f"), {8}},
        {"Ctrl-H is Backspace", text("\b"), {8}},
        {"the named Backspace key", key(NamedKey::Backspace), {8}},
        {"Tab", text("\t"), {9}},
        {"Ctrl-C Z S Q \\", text("\x03\x1a\x13\x11\x1c"), {3, 26, 19, 17, 28}},
        {"Ctrl-@ as the PC gives it", text(std::string_view("\0", 1)), {0, 3}},
        {"keypad Enter", key(NamedKey::Enter), {13}},
        {"e acute", ch(U'\u00E9'), {0x82}},
        {"box piece", ch(U'\u2554'), {0xC9}},
        {"euro sign: no CP437 byte", ch(U'\u20AC'), {}},
        {"left arrow glyph: not Escape", ch(U'\u2190'), {}},
        {"smiley glyph: not Ctrl-A", ch(U'\u263A'), {}},
    });
}

// The first half goes step by step because run() sees only the state at the end: here the byte
// must be absent before the quiet and present after it.
TEST(KeyDecoder, EscapeNeedsTheQuietToBeTold) {
    KeyDecoder decoder;
    decoder.feed(InputEvent::character(27));
    EXPECT_FALSE(decoder.has_byte());
    EXPECT_TRUE(decoder.needs_quiet());
    decoder.feed(InputEvent::quiet());
    // An ASSERT, so that next_byte() is not called when has_byte() says there is nothing to read.
    ASSERT_TRUE(decoder.has_byte());
    EXPECT_EQ(decoder.next_byte(), 27);
    EXPECT_FALSE(decoder.has_byte());
    EXPECT_FALSE(decoder.needs_quiet());

    // Two Escapes cannot be settled at the second one, because what follows may regroup them. With
    // ESC ESC n the first is a key by itself and the second belongs to Alt+N: 27, then 0, 0x31.
    // With three Escapes the first stands alone and the last two are Alt+Escape.
    run({
        {"Escape", text("\x1b") + QUIET, {27}},
        {"Escape twice within the wait is Alt+Escape", text("\x1b\x1b") + QUIET, {0, 0x01}},
        {"Escape, a pause, Escape", text("\x1b") + QUIET + text("\x1b") + QUIET, {27, 27}},
        {"Alt+Escape, then Escape", text("\x1b\x1b\x1b") + QUIET, {27, 0, 0x01}},
        {"Escape, then Alt+N", text("\x1b\x1bn"), {27, 0, 0x31}},
        {"quiet with nothing held", QUIET + text("a") + QUIET, {'a'}},
    });
}

// F1 to F10 run on from 0x3B, and a modifier moves the whole run: Shift by 0x19, Ctrl by 0x23, Alt
// by 0x2D, so F10 goes from 0x44 to 0x5D, 0x67 and 0x71. F11 and F12 lie outside it and step by
// two for each modifier, from 0x85 to 0x87, 0x89 and 0x8B. Ctrl wins over Shift, and Shift changes
// nothing on the arrows.
TEST(KeyDecoder, NamedKeysGiveScanCodes) {
    run({
        {"F1", key(NamedKey::F1), {0, 0x3B}},
        {"F10", key(NamedKey::F10), {0, 0x44}},
        {"F11", key(NamedKey::F11), {0, 0x85}},
        {"F12", key(NamedKey::F12), {0, 0x86}},
        {"Shift+F1", key(NamedKey::F1, MOD_SHIFT), {0, 0x54}},
        {"Shift+F10", key(NamedKey::F10, MOD_SHIFT), {0, 0x5D}},
        {"Ctrl+F1", key(NamedKey::F1, MOD_CTRL), {0, 0x5E}},
        {"Ctrl+F10", key(NamedKey::F10, MOD_CTRL), {0, 0x67}},
        {"Alt+F1", key(NamedKey::F1, MOD_ALT), {0, 0x68}},
        {"Alt+F10", key(NamedKey::F10, MOD_ALT), {0, 0x71}},
        {"Shift/Ctrl/Alt+F11",
         key(NamedKey::F11, MOD_SHIFT) + key(NamedKey::F11, MOD_CTRL) + key(NamedKey::F11, MOD_ALT),
         {0, 0x87, 0, 0x89, 0, 0x8B}},
        {"Shift/Ctrl/Alt+F12",
         key(NamedKey::F12, MOD_SHIFT) + key(NamedKey::F12, MOD_CTRL) + key(NamedKey::F12, MOD_ALT),
         {0, 0x88, 0, 0x8A, 0, 0x8C}},
        {"Ctrl+Shift+F1 is Ctrl+F1", key(NamedKey::F1, MOD_CTRL | MOD_SHIFT), {0, 0x5E}},
        {"arrows",
         key(NamedKey::Up) + key(NamedKey::Down) + key(NamedKey::Left) + key(NamedKey::Right),
         {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
        {"Home End PgUp PgDn",
         key(NamedKey::Home) + key(NamedKey::End) + key(NamedKey::PageUp) + key(NamedKey::PageDown),
         {0, 0x47, 0, 0x4F, 0, 0x49, 0, 0x51}},
        {"Insert Delete", key(NamedKey::Insert) + key(NamedKey::Delete), {0, 0x52, 0, 0x53}},
        {"Shift+Left is Left", key(NamedKey::Left, MOD_SHIFT), {0, 0x4B}},
        {"Ctrl+arrows",
         key(NamedKey::Left, MOD_CTRL) + key(NamedKey::Right, MOD_CTRL) +
             key(NamedKey::Up, MOD_CTRL) + key(NamedKey::Down, MOD_CTRL),
         {0, 0x73, 0, 0x74, 0, 0x8D, 0, 0x91}},
        {"Ctrl+Home End PgUp PgDn",
         key(NamedKey::Home, MOD_CTRL) + key(NamedKey::End, MOD_CTRL) +
             key(NamedKey::PageUp, MOD_CTRL) + key(NamedKey::PageDown, MOD_CTRL),
         {0, 0x77, 0, 0x75, 0, 0x84, 0, 0x76}},
        {"Alt+Up Alt+Delete",
         key(NamedKey::Up, MOD_ALT) + key(NamedKey::Delete, MOD_ALT),
         {0, 0x98, 0, 0xA3}},
        {"Shift+Tab", key(NamedKey::Tab, MOD_SHIFT), {0, 0x0F}},
        {"Escape then a named key is Alt", text("\x1b") + key(NamedKey::Left), {0, 0x9B}},
    });
}

// Alt gives the scan code of the key, not of the character, so n and N are both 0x31 and ! is the
// same as 1. Where a letter or digit after \x1b is also a hexadecimal digit, the literal is split
// in two; written together, the escape would take it in as part of its number.
TEST(KeyDecoder, AltWithACharacter) {
    // ESC [ and ESC O are both Alt with a character and the start of longer sequences. They count
    // as Alt only when a quiet or an event that cannot continue the sequence follows, and that
    // event is then read as a key of its own.
    run({
        {"Alt+N", text("\x1bn"), {0, 0x31}},
        {"Alt+Shift+N", text("\x1bN"), {0, 0x31}},
        {"Alt+A Q Z M",
         text("\x1b"
              "a\x1bq\x1bz\x1bm"),
         {0, 0x1E, 0, 0x10, 0, 0x2C, 0, 0x32}},
        {"Alt+1 9 0",
         text("\x1b"
              "1\x1b"
              "9\x1b"
              "0"),
         {0, 0x78, 0, 0x80, 0, 0x81}},
        {"Alt+! is Alt+1", text("\x1b!"), {0, 0x78}},
        {"Alt+- = . /", text("\x1b-\x1b=\x1b.\x1b/"), {0, 0x82, 0, 0x83, 0, 0x34, 0, 0x35}},
        {"Alt+Backspace", text("\x1b\x7f"), {0, 0x0E}},
        {"Alt+Enter", text("\x1b\r"), {0, 0x1C}},
        {"Alt+Space", text("\x1b "), {' '}},
        {"Alt+[ then quiet", text("\x1b[") + QUIET, {0, 0x1A}},
        {"Alt+O then quiet", text("\x1bO") + QUIET, {0, 0x18}},
        {"Alt+[ then a byte no sequence goes on with", text("\x1b[\r"), {0, 0x1A, 13}},
        {"Alt+O then a named key", text("\x1bO") + key(NamedKey::Up), {0, 0x18, 0, 0x48}},
        {"Ctrl+Alt+A: nothing", text("\x1b\x01"), {}},
        {"Alt+e acute: nothing", text("\x1b") + ch(U'\u00E9'), {}},
    });
}

// The modifier number is one more than a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. In ESC [ 1;5D,
// 5 less 1 is 4, so it is Ctrl+Left, 0x73; a 9 leaves 8, Meta, which is read as Alt. rxvt puts the
// modifier in the last byte instead, ^ for Ctrl and $ for Shift. In the fixterms case 110 is the
// letter n, and Ctrl keeps its low five bits: 14.
TEST(KeyDecoder, SequencesTheLibraryPassesOnByteByByte) {
    run({
        {"xterm Up", text("\x1b[A"), {0, 0x48}},
        {"xterm application Up", text("\x1bOA"), {0, 0x48}},
        {"xterm Home End", text("\x1b[H\x1b[F\x1bOH\x1bOF"), {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
        {"xterm F1 F4", text("\x1bOP\x1bOS"), {0, 0x3B, 0, 0x3E}},
        {"xterm Ctrl+Left", text("\x1b[1;5D"), {0, 0x73}},
        {"xterm Alt+Up", text("\x1b[1;3A"), {0, 0x98}},
        {"xterm Meta+Up is Alt+Up", text("\x1b[1;9A"), {0, 0x98}},
        {"xterm Shift+F1", text("\x1b[1;2P"), {0, 0x54}},
        {"xterm Ctrl+F1", text("\x1b[1;5P"), {0, 0x5E}},
        {"xterm Alt+F1", text("\x1b[1;3P"), {0, 0x68}},
        {"xterm Ctrl+F5", text("\x1b[15;5~"), {0, 0x62}},
        {"xterm Shift+F11", text("\x1b[23;2~"), {0, 0x87}},
        {"xterm Alt+F12", text("\x1b[24;3~"), {0, 0x8C}},
        {"xterm Ctrl+PgUp", text("\x1b[5;5~"), {0, 0x84}},
        {"xterm Delete", text("\x1b[3~"), {0, 0x53}},
        {"back tab", text("\x1b[Z"), {0, 0x0F}},
        {"old xterm Ctrl+F1", text("\x1bO5P"), {0, 0x5E}},
        {"tmux Home End", text("\x1b[1~\x1b[4~"), {0, 0x47, 0, 0x4F}},
        {"tmux Ins PgUp PgDn", text("\x1b[2~\x1b[5~\x1b[6~"), {0, 0x52, 0, 0x49, 0, 0x51}},
        {"rxvt F1", text("\x1b[11~"), {0, 0x3B}},
        {"rxvt Ctrl+F1", text("\x1b[11^"), {0, 0x5E}},
        {"rxvt Shift+F11", text("\x1b[23$"), {0, 0x87}},
        {"rxvt Shift+Insert", text("\x1b[2$"), {0, 0x52}},
        {"rxvt Ctrl+Left", text("\x1bOd"), {0, 0x73}},
        {"rxvt Home End", text("\x1b[7~\x1b[8~"), {0, 0x47, 0, 0x4F}},
        {"rxvt Alt+Up", text("\x1b\x1b[A"), {0, 0x98}},
        {"Linux console F1 F5", text("\x1b[[A\x1b[[E"), {0, 0x3B, 0, 0x3F}},
        {"Linux console F6 F10", text("\x1b[17~\x1b[21~"), {0, 0x40, 0, 0x44}},
        {"Linux console Shift+F3 Shift+F10", text("\x1b[25~\x1b[34~"), {0, 0x56, 0, 0x5D}},
        {"Linux console F11 (also its Shift+F1)", text("\x1b[23~"), {0, 0x85}},
        {"keypad Enter and +", text("\x1bOM\x1bOk"), {13, '+'}},
        {"modifyOtherKeys Alt+n", text("\x1b[27;3;110~"), {0, 0x31}},
        {"fixterms Ctrl+n", text("\x1b[110;5u"), {14}},
    });
}

// The letters p to y are the digits 0 to 9, read here as the keys printed under them: q is 1, so
// End. Kitty numbers its digits from 57399, so 57408 is 9 places on and gives '9'. With Ctrl such
// a digit turns into the key under it: 57407 is 8, so Ctrl+Up, 0x8D. Alt with the 5 or with a
// digit adds no bytes to the expected list.
TEST(KeyDecoder, TheKeypadWithNumLockOffIsTheKeysUnderItsDigits) {
    run({
        {"ESC O and the VT100's letters: Ins End Down PgDn Left 5 Right Home Up PgUp Del",
         text("\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOn"),
         {0,    0x52, 0,    0x4F, 0,    0x50, 0,    0x51, 0,    0x4B, 0,
          0x4C, 0,    0x4D, 0,    0x47, 0,    0x48, 0,    0x49, 0,    0x53}},
        {"the 5 as xterm, VTE and st send it", text("\x1bOE\x1b[E"), {0, 0x4C, 0, 0x4C}},
        {"Ctrl and Alt with the 5", text("\x1b[1;5E\x1b[1;3E"), {0, 0x8F}},
        {"the operators, whatever NumLock says",
         text("\x1bOj\x1bOk\x1bOm\x1bOo"),
         {'*', '+', '-', '/'}},
        {"Alt with the operators and Enter",
         text("\x1bO3j\x1bO3m\x1bO3k\x1bO3o\x1bO3M"),
         {0, 0x37, 0, 0x4A, 0, 0x4E, 0, 0xA4, 0, 0xA6}},
        {"Ctrl with the operators and Enter",
         text("\x1bO5j\x1bO5m\x1bO5k\x1bO5o\x1bO5M"),
         {0, 0x96, 0, 0x8E, 0, 0x90, 0, 0x95, 10}},
        {"kitty's digits, point and operators",
         text("\x1b[57399u\x1b[57408u\x1b[57409u\x1b[57413u"),
         {'0', '9', '.', '+'}},
        {"kitty's Ctrl+KP*, Alt+KP-, KP Enter",
         text("\x1b[57411;5u\x1b[57412;3u\x1b[57414u"),
         {0, 0x96, 0, 0x4A, 13}},
        {"kitty's keys under the digits",
         text("\x1b[57417u\x1b[57423;5u\x1b[57426u\x1b[57427u"),
         {0, 0x4B, 0, 0x77, 0, 0x53, 0, 0x4C}},
        {"Ctrl with a keypad digit is the key under it; Alt with one gives nothing",
         text("\x1b[57399;5u\x1b[57407;5u\x1b[57399;3u"),
         {0, 0x92, 0, 0x8D}},
        {"past kitty's keypad", text("\x1b[57428u"), {}},
    });
}

// These keys send the same plain byte with or without a modifier, so the terminal reports the
// character's code and the modifier number instead. Code 127 gives 8 by itself but 0x7F with Ctrl,
// and Enter's 13 becomes 10. Escape sent as ESC [ 27u is complete, so it needs no quiet.
TEST(KeyDecoder, ModifiersReportedWithTheKeysThatHaveNoSequence) {
    run({
        {"modifyOtherKeys Ctrl+Enter Ctrl+Tab Ctrl+Backspace",
         text("\x1b[27;5;13~\x1b[27;5;9~\x1b[27;5;127~"),
         {10, 0, 0x94, 0x7F}},
        {"modifyOtherKeys Ctrl+2 Ctrl+6 Ctrl+-",
         text("\x1b[27;5;50~\x1b[27;5;54~\x1b[27;5;45~"),
         {0, 0x03, 0x1E, 0x1F}},
        {"modifyOtherKeys Shift+Enter Alt+Escape Alt+Tab",
         text("\x1b[27;2;13~\x1b[27;3;27~\x1b[27;3;9~"),
         {13, 0, 0x01, 0, 0xA5}},
        {"CSI u Shift+Tab Ctrl+Tab Ctrl+Enter Ctrl+Backspace",
         text("\x1b[9;2u\x1b[9;5u\x1b[13;5u\x1b[127;5u"),
         {0, 0x0F, 0, 0x94, 10, 0x7F}},
        {"CSI u without modifiers", text("\x1b[9u\x1b[13u\x1b[127u\x1b[27u"), {9, 13, 8, 27}},
    });
}

// ESC [ M is Ctrl+Delete here but also begins a mouse report, so only the quiet tells them apart.
// The parameters count as well: ESC [ 2J is Shift+Home, while 1J and 3J give nothing.
TEST(KeyDecoder, StsEditingKeysWithoutTheKeypadMode) {
    run({
        {"Ctrl+End Shift+Home Shift+End Shift+Delete Ctrl+Insert",
         text("\x1b[J\x1b[2J\x1b[K\x1b[2K\x1b[L"),
         {0, 0x75, 0, 0x47, 0, 0x4F, 0, 0x53, 0, 0x92}},
        {"Ctrl+Delete: the mouse report's lead alone", text("\x1b[M") + QUIET, {0, 0x93}},
        {"other erase forms", text("\x1b[1J\x1b[3J\x1b[1K\x1b[2L\x1b[1;5J"), {}},
    });
}

// A sequence must be consumed to its last byte, or its tail would be typed into the program as
// text. A mouse report led by ESC [ M takes exactly three bytes whatever they are, so of abcx only
// the x is a key. A sequence broken off gives nothing, and the event that broke it is read afresh:
// ESC [ 3 Enter gives just 13.
TEST(KeyDecoder, SequencesWithoutAPcMeaningAreSwallowedWhole) {
    run({
        {"the gaps in the VT220 numbering", text("\x1b[16~\x1b[22~\x1b[30~"), {}},
        {"focus in and out", text("\x1b[I\x1b[O"), {}},
        {"SGR mouse press", text("\x1b[<0;12;5M"), {}},
        {"X10 mouse report", text("\x1b[M !!"), {}},
        {"device attributes answer", text("\x1b[?1;2c"), {}},
        {"bracketed paste marks", text("\x1b[200~\x1b[201~"), {}},
        {"the Linux console's keypad centre, unless its description says so", text("\x1b[G"), {}},
        {"unknown tilde key", text("\x1b[99~"), {}},
        {"unknown final byte", text("\x1b[1;5X"), {}},
        {"intermediate byte", text("\x1b[2 q"), {}},
        {"keys around swallowed sequences",
         text("a\x1b[<0;1;1Mb\x1b[Ac\x1b[I\x1b[[Bd"),
         {'a', 'b', 0, 0x48, 'c', 0, 0x3C, 'd'}},
        {"mouse report bytes that look like keys",
         text("\x1b[M"
              "abcx"),
         {'x'}},
        {"cut short by quiet", text("\x1b[1;5") + QUIET + text("x"), {'x'}},
        {"cut short by a new sequence", text("\x1b[1\x1b[A"), {0, 0x48}},
        {"cut short by a named key", text("\x1b[12") + key(NamedKey::F1), {0, 0x3B}},
        {"cut short by Enter", text("\x1b[3\r"), {13}},
        {"Linux prefix cut short", text("\x1b[[") + QUIET, {}},
        {"mouse report cut short", text("\x1b[M ") + QUIET + text("a"), {'a'}},
        {"SS3 cut short", text("\x1bO5") + QUIET, {}},
    });
}

// A description of a terminal of our own making: a vt52's cursor keys (ESC and a letter), the
// Linux console's numbering of F13, function keys in forms the grammar does not read, and ones
// the grammar reads the same way.
const Description FAKE_TERMINAL = {
    {"kcuf1", "\x1b"
              "C"},
    {"kcub1", "\x1b"
              "D"},
    {"kf13", "\x1b[25~"},
    {"kf11", "\x1bOZ"},
    {"kHOM5", "\x1b[1;5z"},
    {"kUP5", "\x1b[1;5A"},
    {"kent", "\x1bOM"},
    {"kbs", "\x7f"},
    {"knp", "\x1b[6~"},
    {"khome", "\x1b[1~"},
    {"kf1", "\x1b[1~x"}, // begins with another learned sequence
    {"kf5", "\x1b"
            "E"},
    {"kf6", "\x1b"
            "EE"},
};

// The same bytes, ESC D, are run twice: Alt+D without a description and Left with one, which shows
// that the learned meaning comes first.
TEST(KeyDecoder, LearnedSequencesComeBeforeTheGrammar) {
    run({
        {"ESC D is Alt+D to the grammar alone",
         text("\x1b"
              "D"),
         {0, 0x20}},
    });
    // Where one learned sequence begins another, the shorter is held until the next event. After
    // ESC E a quiet gives F5, another E gives F6, and a z gives F5 followed by the z itself. An
    // Escape before a learned sequence still adds Alt, so ESC ESC D is Alt+Left, 0x9B.
    run(
        {
            {"learned ESC letter: Right",
             text("\x1b"
                  "C"),
             {0, 0x4D}},
            {"learned ESC letter: Left",
             text("\x1b"
                  "D"),
             {0, 0x4B}},
            {"learned ESC letter with Alt before it",
             text("\x1b\x1b"
                  "D"),
             {0, 0x9B}},
            {"what the terminal says F13 is", text("\x1b[25~"), {0, 0x56}},
            {"a form the grammar does not read, by its number", text("\x1bOZ"), {0, 0x85}},
            {"an extended name in a form of its own", text("\x1b[1;5z"), {0, 0x77}},
            {"learned and grammar agree", text("\x1b[1;5A"), {0, 0x8D}},
            {"keypad Enter", text("\x1bOM"), {13}},
            {"DEL still erases", text("\x7f"), {8}},
            {"a learned sequence that begins a longer one, then quiet",
             text("\x1b[1~") + QUIET,
             {0, 0x47}},
            {"the longer one", text("\x1b[1~x"), {0, 0x3B}},
            {"a learned sequence that begins a longer one, then another key",
             text("\x1b"
                  "Ez"),
             {0, 0x3F, 'z'}},
            {"a learned sequence that begins a longer one, then a named key",
             text("\x1b"
                  "E") +
                 key(NamedKey::F1),
             {0, 0x3F, 0, 0x3B}},
            {"and the longer one",
             text("\x1b"
                  "EE"),
             {0, 0x40}},
            {"keys after a learned one",
             text("\x1b[6~a\x1b"
                  "Cb"),
             {0, 0x51, 'a', 0, 0x4D, 'b'}},
        },
        FAKE_TERMINAL);
}

// Bytes that matched the start of a learned sequence must not be lost when the match fails. ESC [
// 2 begins the learned ESC [ 25~, and the ~ leaves it, so the grammar has to get all four bytes to
// find Insert, 0x52. Case matters too: ESC C is learned, ESC c is Alt+C.
TEST(KeyDecoder, BytesThatLeaveTheLearnedSequencesGoToTheGrammar) {
    run(
        {
            {"Escape", text("\x1b") + QUIET, {27}},
            {"Escape twice is Alt+Escape", text("\x1b\x1b") + QUIET, {0, 0x01}},
            {"Escape, then Alt+N", text("\x1b\x1bn"), {27, 0, 0x31}},
            {"Alt with an unlearned letter",
             text("\x1bx\x1b"
                  "c"),
             {0, 0x2D, 0, 0x2E}},
            {"Alt+[ then quiet", text("\x1b[") + QUIET, {0, 0x1A}},
            {"a learned sequence's start, then quiet", text("\x1b[2") + QUIET, {}},
            {"a learned sequence's start, then another key", text("\x1b[2~"), {0, 0x52}},
            {"the grammar's forms", text("\x1b[A\x1bOB\x1b[[A"), {0, 0x48, 0, 0x50, 0, 0x3B}},
            {"rxvt Alt+Up", text("\x1b\x1b[A"), {0, 0x98}},
            {"unknown sequences are swallowed whole", text("\x1b[99~\x1b[<0;1;1Ma"), {'a'}},
            {"a learned start cut short by a named key",
             text("\x1b[2") + key(NamedKey::F1),
             {0, 0x3B}},
            {"Escape then a named key is Alt", text("\x1b") + key(NamedKey::Left), {0, 0x9B}},
        },
        FAKE_TERMINAL);
}

// mlterm's and PuTTY's keypad corners and centre, which are the letters of other keys, and the
// Linux console's centre.
const Description KEYPAD_CORNERS = {
    {"ka1", "\x1bOq"}, {"ka3", "\x1bOs"}, {"kb2", "\x1bOr"},
    {"kc1", "\x1bOp"}, {"kc3", "\x1bOn"}, {"kb2", "\x1b[G"},
};

// By name ka1 is the Home corner, yet its bytes here are ESC O q, which the grammar reads as End,
// and the bytes win. The name kb2 is listed twice with different sequences and both are learned;
// ESC [ G gives nothing without this description.
TEST(KeyDecoder, TheKeypadsCornersAreLearnedAsTheKeysTheyAre) {
    run(
        {
            {"KP End, PgDn, Down, Ins, Del",
             text("\x1bOq\x1bOs\x1bOr\x1bOp\x1bOn"),
             {0, 0x4F, 0, 0x51, 0, 0x50, 0, 0x52, 0, 0x53}},
            {"KP Home and PgUp", text("\x1bOw\x1bOy"), {0, 0x47, 0, 0x49}},
            {"the Linux console's KP5", text("\x1b[G"), {0, 0x4C}},
        },
        KEYPAD_CORNERS);
}

// The sequence decides where the grammar can read it: kf13 is Shift+F1 or Shift+F3 by its bytes.
// Otherwise the name does, with twelve keys to each modifier group: for kf63, 62 divided by 12 is
// 5 with 2 left over, the third key of the sixth group, Alt+Shift+F3. The digit after an extended
// name is the modifier number, so kNXT7 is 1 plus Alt 2 plus Ctrl 4.
TEST(LearnedKeys, KeysForCapabilities) {
    struct CapabilityCase {
        std::string_view name;
        std::string_view sequence;
        // Empty when the name is not accepted as a key's, even if the sequence could be read: kf64
        // comes with xterm's Shift+F2 and is still refused.
        std::optional<TermKey> key;
    };
    const CapabilityCase cases[] = {
        {"kcuu1", "\x1bOA", TermKey{NamedKey::Up}},
        {"kcbt", "\x1b[Z", TermKey{NamedKey::Tab, MOD_SHIFT}},
        {"kri", "\x1b[1;2A", TermKey{NamedKey::Up, MOD_SHIFT}},
        {"kf1", "\x1bOP", TermKey{NamedKey::F1}},
        {"kf13", "\x1b[1;2P", TermKey{NamedKey::F1, MOD_SHIFT}}, // xterm
        {"kf13", "\x1b[25~", TermKey{NamedKey::F3, MOD_SHIFT}},  // the Linux console
        {"kf25", "\x1b[1;5P", TermKey{NamedKey::F1, MOD_CTRL}},
        {"kf11", "\x1bOZ", TermKey{NamedKey::F11}},
        {"kf63", "\x1b?", TermKey{NamedKey::F3, MOD_ALT | MOD_SHIFT}},
        {"kUP", "\x1b[a", TermKey{NamedKey::Up, MOD_SHIFT}},
        {"kUP5", "\x1b[1;5A", TermKey{NamedKey::Up, MOD_CTRL}},
        {"kLFT3", "\x1b[1;3D", TermKey{NamedKey::Left, MOD_ALT}},
        {"kNXT7", "\x1b[6;7~", TermKey{NamedKey::PageDown, MOD_CTRL | MOD_ALT}},
        {"kf0", "\x1bOy", std::nullopt},
        {"kf64", "\x1b[1;2Q", std::nullopt},
        {"kUP1", "\x1b[A", std::nullopt},
        {"kUP9", "\x1b[1;9A", std::nullopt},
        {"kUPx", "\x1b[A", std::nullopt},
        {"cup", "\x1b[%i%p1%d;%p2%dH", std::nullopt},
        // The keypad's corners and centre: the keys they name, or the keys their bytes are.
        {"ka1", "\x1bOw", TermKey{NamedKey::Home}},
        {"ka3", "\x1b[5~", TermKey{NamedKey::PageUp}},
        {"kb2", "\x1bOu", TermKey{NamedKey::Center}},
        {"kb2", "\x1b[G", TermKey{NamedKey::Center}}, // the Linux console
        {"kc1", "\x1bOZ", TermKey{NamedKey::End}},
        {"ka1", "\x1bOq", TermKey{NamedKey::End}}, // mlterm's and PuTTY's
        {"kc3", "\x1bOn", TermKey{NamedKey::Delete}},
    };
    for (const CapabilityCase& c : cases) {
        EXPECT_EQ(key_for_capability(c.name, c.sequence), c.key) << c.name;
    }
}

// Guards the list of names and the lookup against drifting apart: a name the list offers but the
// lookup refuses could never be learned.
TEST(LearnedKeys, EveryCapabilityNameIsOneTheTableReads) {
    std::vector<std::string> names;
    for (int index = 0; index < KEY_CAPABILITY_COUNT; ++index) {
        CapabilityName name;
        key_capability_name(index, name);
        names.emplace_back(name.data());
        // The sequence is the same readable one throughout, so only the name can make the lookup
        // fail.
        EXPECT_TRUE(key_for_capability(names.back(), "\x1b[1;5A").has_value()) << names.back();
    }
    for (const char* expected : {"kcuu1", "kent", "kf1", "kf63", "kUP", "kLFT5", "kDC8"}) {
        // Spot checks over the different kinds of name; the loop above would pass on a list that
        // left some of them out.
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    // Sorted first because std::unique finds only neighbours that are equal. If it returns the
    // end, no name occurs twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// The refusals are a sequence not led by Escape, a lone Escape, one of 18 bytes and an unknown
// name. The size of 1 further down shows that none of them left an entry behind.
TEST(LearnedKeys, TakesOnlySequencesLedByEscapeAndKeepsTheFirstKey) {
    KeyTable learned;
    EXPECT_FALSE(learned.learn("kbs", "\x7f"));
    EXPECT_FALSE(learned.learn("kent", "\x1b"));
    EXPECT_FALSE(learned.learn("kf1", "\x1b[123456789012345~"));
    EXPECT_FALSE(learned.learn("nothing", "\x1b[A"));
    EXPECT_TRUE(learned.learn("kcuu1", "\x1b[A"));
    // The sequence is taken already, so kri is refused and ESC [ A stays plain Up, as the match
    // below confirms.
    EXPECT_FALSE(learned.learn("kri", "\x1b[A"));
    EXPECT_EQ(learned.size(), 1U);
    EXPECT_EQ(learned.match("\x1b[A").exact, TermKey{NamedKey::Up});
    // A match tells two things apart: exact is the key these bytes are, and longer says that some
    // entry goes on from them. The decoder's waiting depends on that difference.
    EXPECT_TRUE(learned.match("\x1b[").longer);
    EXPECT_FALSE(learned.match("\x1b[B").exact.has_value());
    // Offers 300 different sequences on top of the one held, 301 in all, and the table must stop
    // at its capacity. The check needs CAPACITY to be no more than 301; a larger table would call
    // for a longer loop.
    for (int i = 0; i < 300; ++i) {
        learned.add("\x1b[" + std::to_string(i) + "~", TermKey{NamedKey::F1});
    }
    EXPECT_EQ(learned.size(), KeyTable::CAPACITY);
}

// The string must be exactly one finished key. Two arrows in a row, a sequence without its last
// byte, a lone Escape and Alt with a letter all give no key, though the decoder would make
// something of most of them in a stream of events.
TEST(KeyDecoder, KeyForSequenceReadsTerminfoStrings) {
    struct SequenceCase {
        std::string_view sequence;
        std::optional<TermKey> key;
    };
    const SequenceCase cases[] = {
        {"\x1bOP", TermKey{NamedKey::F1}},
        {"\x1b[1;2P", TermKey{NamedKey::F1, MOD_SHIFT}},
        {"\x1b[15;5~", TermKey{NamedKey::F5, MOD_CTRL}},
        {"\x1b[1;3Q", TermKey{NamedKey::F2, MOD_ALT}},
        {"\x1b[23~", TermKey{NamedKey::F11}},
        {"\x1b[25~", TermKey{NamedKey::F3, MOD_SHIFT}},
        {"\x1b[[A", TermKey{NamedKey::F1}},
        {"\x1b[11^", TermKey{NamedKey::F1, MOD_CTRL}},
        {"\x1b[23$", TermKey{NamedKey::F11, MOD_SHIFT}},
        {"\x1b[1;5D", TermKey{NamedKey::Left, MOD_CTRL}},
        {"\x1bOd", TermKey{NamedKey::Left, MOD_CTRL}},
        {"", std::nullopt},
        {"\x1b", std::nullopt},
        {"\x1b[1;2", std::nullopt},
        {"\x1bx", std::nullopt},
        {"\x1b[I", std::nullopt},
        {"\x1b[A\x1b[B", std::nullopt},
        {"P", std::nullopt},
    };
    for (const SequenceCase& c : cases) {
        // The message leaves out the first byte, so that a failure does not send an Escape to the
        // terminal showing it. The test for an empty sequence comes first because substr(1) throws
        // on an empty view.
        EXPECT_EQ(key_for_sequence(c.sequence), c.key)
            << "sequence of " << c.sequence.size()
            << " bytes: " << (c.sequence.empty() ? "" : c.sequence.substr(1));
    }
}

} // namespace
