#include "wincon/console_keys.hpp"

#include "pc/pc_key_codes.hpp"

#include <array>
#include <optional>

namespace {

constexpr PcKey NOTHING{};

// Virtual keys that only change what the next key gives, and give nothing themselves: Shift,
// Ctrl, Alt (either side too), the Windows keys, the locks.
bool lone_modifier(std::uint16_t vk) {
    switch (vk) {
    case 0x10: // VK_SHIFT
    case 0x11: // VK_CONTROL
    case 0x12: // VK_MENU
    case 0x14: // VK_CAPITAL
    case 0x5B: // VK_LWIN
    case 0x5C: // VK_RWIN
    case 0x90: // VK_NUMLOCK
    case 0x91: // VK_SCROLL
    case 0xA0: // VK_LSHIFT ... VK_RMENU
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
        return true;
    default:
        return false;
    }
}

// Ctrl+Break; the console's control handler lets it stop nothing, and the key is Ctrl+C's byte.
constexpr std::uint16_t VK_CANCEL_KEY = 0x03;
constexpr std::uint8_t CTRL_C = 3;

// The scan codes of the PC keyboard's set 1 that the console passes on, besides the keys' own
// (pc_key_codes.hpp; the keypad's Enter is SCAN_ENTER too, as an enhanced key).
constexpr std::uint16_t SCAN_SLASH = 0x35; // the keypad's / too, as an enhanced key
constexpr std::uint16_t SCAN_KEYPAD_STAR = 0x37;
constexpr std::uint16_t SCAN_KEYPAD_MINUS = 0x4A;
constexpr std::uint16_t SCAN_KEYPAD_PLUS = 0x4E;
constexpr std::uint16_t SCAN_F10 = 0x44;
constexpr std::uint16_t SCAN_F11 = 0x57;
constexpr std::uint16_t SCAN_F12 = 0x58;
constexpr std::uint16_t SCAN_KEYPAD_FIRST = 0x47; // 7 (Home) to . (Delete)
constexpr std::uint16_t SCAN_KEYPAD_LAST = 0x53;
// The digit or point of each of those keys, 0 for - and +.
constexpr char KEYPAD_DIGITS[] = "789\0"
                                 "456\0"
                                 "1230.";
static_assert(sizeof KEYPAD_DIGITS - 1 == SCAN_KEYPAD_LAST - SCAN_KEYPAD_FIRST + 1);

// The keys from 0x47 to 0x53 without their characters, by scan code: the keypad's with NumLock
// off, and the grey keys of the same codes. 0x4A and 0x4E are the keypad's - and +.
constexpr std::array<std::optional<NamedKey>, SCAN_KEYPAD_LAST - SCAN_KEYPAD_FIRST + 1> KEYPAD_KEYS{
    {
        NamedKey::Home,
        NamedKey::Up,
        NamedKey::PageUp,
        std::nullopt,
        NamedKey::Left,
        NamedKey::Center,
        NamedKey::Right,
        std::nullopt,
        NamedKey::End,
        NamedKey::Down,
        NamedKey::PageDown,
        NamedKey::Insert,
        NamedKey::Delete,
    }};

// The character of a key of the main block as the PC's own (US) layout has it, by scan code:
// what Alt and Ctrl act on, whatever the layout put on the key, as on the PC, whose BIOS gives
// Alt with a key's scan code.
constexpr char MAIN_BLOCK[] = "\x1b"
                              "1234567890-=\b\t"
                              "qwertyuiop[]\r\0"
                              "asdfghjkl;'`\0\\"
                              "zxcvbnm,./\0\0\0 ";
constexpr std::uint16_t MAIN_BLOCK_FIRST = 0x01;

// Whether Ctrl with the key of this character gives anything on the PC: a control character
// (the letters, [ \ ] and 6 -), Ctrl+@ on the 2, or the space; the other keys give nothing.
bool has_ctrl_form(char base) {
    switch (base) {
    case '[':
    case '\\':
    case ']':
    case '2':
    case '6':
    case '-':
    case ' ':
        return true;
    default:
        return base >= 'a' && base <= 'z';
    }
}

std::optional<char> main_block_character(std::uint16_t scan) {
    const std::size_t index = static_cast<std::size_t>(scan - MAIN_BLOCK_FIRST);
    if (scan < MAIN_BLOCK_FIRST || index >= sizeof MAIN_BLOCK - 1) {
        return std::nullopt;
    }
    const char c = MAIN_BLOCK[index];
    if (c == '\0' || c == '\b' || c == '\t' || c == '\r') {
        return std::nullopt; // no character of its own, or a named key (read before)
    }
    return c;
}

std::uint8_t modifiers_of(std::uint32_t state) {
    std::uint8_t mods = MOD_NONE;
    if ((state & (CONSOLE_LEFT_ALT | CONSOLE_RIGHT_ALT)) != 0) {
        mods |= MOD_ALT;
    }
    if ((state & (CONSOLE_LEFT_CTRL | CONSOLE_RIGHT_CTRL)) != 0) {
        mods |= MOD_CTRL;
    }
    if ((state & CONSOLE_SHIFT) != 0) {
        mods |= MOD_SHIFT;
    }
    return mods;
}

// The keys named by their scan code alone: the function keys, Backspace, Tab, both Enters, and
// the keypad's and the grey keys. Nothing: a key of characters.
std::optional<PcKey> named_key(const ConsoleKeyEvent& event, std::uint8_t mods) {
    const std::uint16_t scan = event.scan_code;
    const bool enhanced = (event.control_state & CONSOLE_ENHANCED) != 0;
    if (scan >= SCAN_F1 && scan <= SCAN_F10) {
        return pc_key_for({function_key(scan - SCAN_F1), mods});
    }
    if (scan == SCAN_F11 || scan == SCAN_F12) {
        return pc_key_for({function_key(scan == SCAN_F11 ? 10 : 11), mods});
    }
    switch (scan) {
    case SCAN_BACKSPACE:
        return pc_key_for({NamedKey::Backspace, mods});
    case SCAN_TAB:
        return pc_key_for({NamedKey::Tab, mods});
    case SCAN_ENTER:
        // The main Enter with Alt is the scan code of its own key, the keypad's one of its own.
        return enhanced ? pc_keypad_for(PCKEY_ENTER, mods) : pc_character_for(PCKEY_ENTER, mods);
    case SCAN_SLASH:
        if (enhanced) {
            return pc_keypad_for('/', mods);
        }
        return std::nullopt;
    case SCAN_KEYPAD_STAR:
        return enhanced ? std::nullopt : std::optional(pc_keypad_for('*', mods)); // PrintScreen
    case SCAN_KEYPAD_MINUS:
        return pc_keypad_for('-', mods);
    case SCAN_KEYPAD_PLUS:
        return pc_keypad_for('+', mods);
    default:
        break;
    }
    if (scan < SCAN_KEYPAD_FIRST || scan > SCAN_KEYPAD_LAST) {
        return std::nullopt;
    }
    const auto key = KEYPAD_KEYS[static_cast<std::size_t>(scan - SCAN_KEYPAD_FIRST)];
    if (!key) {
        return std::nullopt;
    }
    if (enhanced) {
        return pc_key_for({*key, mods}); // a grey key: Alt has codes of its own for it
    }
    // Shift turns NumLock round on the PC, while Ctrl and Alt act on the key alike either way:
    // with NumLock off the digit, with it on the key's navigation. (A console may have done the
    // turning itself already, and give the navigation key with Shift let go.)
    if (mods == MOD_SHIFT) {
        if ((event.control_state & CONSOLE_NUMLOCK) != 0) {
            return pc_key_for({*key, MOD_NONE});
        }
        const char digit = KEYPAD_DIGITS[static_cast<std::size_t>(scan - SCAN_KEYPAD_FIRST)];
        const char32_t ch =
            event.character != 0 ? char32_t{event.character} : static_cast<char32_t>(digit);
        return pc_keypad_for(ch, MOD_NONE);
    }
    // The keypad: with NumLock on the key brings its digit or point as its character, which
    // Ctrl and Alt take away; the PC's own rules for those.
    if (event.character != 0) {
        return pc_keypad_for(event.character, mods);
    }
    if ((mods & MOD_ALT) != 0) {
        return NOTHING; // Alt with the keypad types a character code on the PC
    }
    return pc_key_for({*key, mods});
}

} // namespace

// Alt and a character code typed on the keypad: the console gives the character it makes with
// Alt's release, the one release that brings something, as the PC gives it then.
constexpr std::uint16_t VK_ALT = 0x12;

PcKey pc_key_for_console(const ConsoleKeyEvent& event) {
    if (!event.key_down && event.virtual_key == VK_ALT && event.character != 0) {
        return pc_character_for(event.character, MOD_NONE);
    }
    if (!event.key_down || lone_modifier(event.virtual_key)) {
        return NOTHING;
    }
    if (event.virtual_key == VK_CANCEL_KEY) {
        return {{CTRL_C, 0}, 1};
    }
    const std::uint8_t mods = modifiers_of(event.control_state);
    if (const auto named = named_key(event, mods)) {
        return *named;
    }
    const char16_t ch = event.character;
    const bool alt = (mods & MOD_ALT) != 0;
    const bool ctrl = (mods & MOD_CTRL) != 0;
    // AltGr, which the console reports as Ctrl and Alt: the character it made is the key.
    if (alt && ctrl && ch >= 0x20 && ch != 0x7F) {
        return pc_character_for(ch, MOD_NONE);
    }
    if (event.scan_code == SCAN_ESCAPE) {
        return pc_character_for(PCKEY_ESCAPE, mods);
    }
    const auto base = main_block_character(event.scan_code);
    // Alt, and Ctrl where the layout gave no character (Ctrl+2), act on the key itself; Ctrl
    // with a key that has no Ctrl form (Ctrl+1) gives nothing, as on the PC, though a console
    // may pass the plain character on.
    if (base && ctrl && !alt && (ch == 0 || ch == static_cast<unsigned char>(*base)) &&
        !has_ctrl_form(*base)) {
        return NOTHING;
    }
    if (base && (alt || (ctrl && ch == 0))) {
        return pc_character_for(static_cast<unsigned char>(*base), mods);
    }
    if (ch > 0 && ch < 0x20 && ctrl && !alt) {
        // A control character the layout made, the key's own: Ctrl+H, I and M are no
        // Backspace, Tab nor Enter here (those came by their scan codes above).
        return pc_character_for(ch, MOD_NONE);
    }
    if (ch != 0) {
        return pc_character_for(ch, mods);
    }
    return NOTHING;
}

ConsoleKeysRead pc_bytes_for_console(std::span<const ConsoleKeyEvent> events,
                                     std::span<std::uint8_t> out) {
    ConsoleKeysRead read;
    for (; read.events < events.size(); ++read.events) {
        const ConsoleKeyEvent& event = events[read.events];
        const PcKey pc = pc_key_for_console(event);
        if (pc.count == 0) {
            continue;
        }
        std::size_t presses = event.repeat_count > 0 ? event.repeat_count : 1;
        const std::size_t room = (out.size() - read.bytes) / pc.count;
        if (presses > room) {
            if (read.events > 0 || room == 0) {
                break;
            }
            presses = room;
        }
        for (std::size_t p = 0; p < presses; ++p) {
            for (std::size_t i = 0; i < pc.count; ++i) {
                out[read.bytes++] = pc.bytes[i];
            }
        }
    }
    return read;
}
