#include "input/key_capabilities.hpp"

#include "input/key_sequences.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

struct NamedCapability {
    std::string_view name;
    TermKey key;
};

// The keys terminfo names one by one; kri and kind are xterm's Shift+Up and Shift+Down. The
// keypad's corners and centre (ka1 ... kb2) come last: see keypad_capability.
constexpr NamedCapability STANDARD_KEYS[] = {
    {"kcuu1", {NamedKey::Up}},
    {"kcud1", {NamedKey::Down}},
    {"kcub1", {NamedKey::Left}},
    {"kcuf1", {NamedKey::Right}},
    {"khome", {NamedKey::Home}},
    {"kend", {NamedKey::End}},
    {"kpp", {NamedKey::PageUp}},
    {"knp", {NamedKey::PageDown}},
    {"kich1", {NamedKey::Insert}},
    {"kdch1", {NamedKey::Delete}},
    {"kbs", {NamedKey::Backspace}},
    {"kent", {NamedKey::Enter}},
    {"kcbt", {NamedKey::Tab, MOD_SHIFT}},
    {"kll", {NamedKey::End}},
    {"kri", {NamedKey::Up, MOD_SHIFT}},
    {"kind", {NamedKey::Down, MOD_SHIFT}},
    {"ka1", {NamedKey::Home}},
    {"kc1", {NamedKey::End}},
    {"ka3", {NamedKey::PageUp}},
    {"kc3", {NamedKey::PageDown}},
    {"kb2", {NamedKey::Center}},
};
static_assert(std::size(STANDARD_KEYS) == 21);
constexpr std::size_t FIRST_KEYPAD_CAPABILITY = std::size(STANDARD_KEYS) - 5;

// A keypad corner or the centre is the key printed on it (ka1 the keypad's Home, kb2 its 5),
// unless its bytes are a key the grammar reads, and then it is that key: descriptions such as
// mlterm's and PuTTY's give the corners the VT100 keypad letters of other keys (ka1 "ESC O q",
// the letter the keypad's End sends), and learning those as the corners would misread the keys
// that send them.
TermKey keypad_capability(const NamedCapability& corner, std::string_view sequence) {
    return key_for_sequence(sequence).value_or(corner.key);
}

constexpr int FUNCTION_CAPABILITIES = 63;

// ncurses' names of modified keys: the bare name is Shift, a digit xterm's modifier parameter.
struct ModifiedBase {
    std::string_view name;
    NamedKey key;
};
constexpr ModifiedBase MODIFIED_BASES[] = {
    {"kUP", NamedKey::Up},        {"kDN", NamedKey::Down},    {"kLFT", NamedKey::Left},
    {"kRIT", NamedKey::Right},    {"kHOM", NamedKey::Home},   {"kEND", NamedKey::End},
    {"kNXT", NamedKey::PageDown}, {"kPRV", NamedKey::PageUp}, {"kIC", NamedKey::Insert},
    {"kDC", NamedKey::Delete},
};
// The empty suffix makes the bare name one of the eight forms of each base, so kUP and kUP2 are
// separate names to look up.
constexpr std::string_view MODIFIER_SUFFIXES[] = {"", "2", "3", "4", "5", "6", "7", "8"};
constexpr unsigned SHIFT_PARAMETER = 2;

// Ties the count written out in the header to the tables: 20 + 63 + 10 * 8 = 163. A row added here
// without changing the header stops the build.
static_assert(KEY_CAPABILITY_COUNT == std::size(STANDARD_KEYS) + FUNCTION_CAPABILITIES +
                                          std::size(MODIFIED_BASES) * std::size(MODIFIER_SUFFIXES));

// xterm's numbering of F13-F63 (Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift with F1-F12), for a
// function key whose string is in no form the grammar reads.
TermKey xterm_function_key(unsigned number) {
    constexpr std::uint8_t BLOCK_MODIFIERS[] = {
        MOD_NONE, MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_ALT, MOD_ALT | MOD_SHIFT};
    const unsigned block = (number - 1) / FUNCTION_KEY_COUNT;
    return {function_key(static_cast<int>((number - 1) % FUNCTION_KEY_COUNT)),
            BLOCK_MODIFIERS[block]};
}

// The number after a prefix ("kf13" -> 13), if the rest is all digits.
std::optional<unsigned> number_after(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return std::nullopt;
    }
    unsigned number = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, error] = std::from_chars(name.data() + prefix.size(), end, number);
    // A number too large for unsigned sets error, and a trailing non-digit leaves ptr short of
    // end, so "kf1x" is no number.
    if (error != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return number;
}

} // namespace

std::optional<TermKey> key_for_capability(std::string_view name, std::string_view sequence) {
    for (std::size_t i = 0; i < std::size(STANDARD_KEYS); ++i) {
        if (STANDARD_KEYS[i].name == name) {
            return i >= FIRST_KEYPAD_CAPABILITY ? keypad_capability(STANDARD_KEYS[i], sequence)
                                                : STANDARD_KEYS[i].key;
        }
    }
    if (const auto number = number_after(name, "kf")) {
        if (*number < 1 || *number > FUNCTION_CAPABILITIES) {
            return std::nullopt;
        }
        return key_for_sequence(sequence).value_or(xterm_function_key(*number));
    }
    for (const ModifiedBase& base : MODIFIED_BASES) {
        if (name == base.name) {
            return TermKey{base.key, MOD_SHIFT};
        }
        if (const auto parameter = number_after(name, base.name)) {
            if (*parameter < SHIFT_PARAMETER || *parameter > 8) {
                return std::nullopt;
            }
            return TermKey{base.key, xterm_modifiers(*parameter)};
        }
    }
    return std::nullopt;
}

// index must be 0 to KEY_CAPABILITY_COUNT - 1, as nothing here checks it. 0 to 19 are the fixed
// names, 20 to 82 kf1 to kf63, and 83 to 162 the modified keys.
void key_capability_name(int index, CapabilityName& name) {
    // copy_n below writes no terminator, so these zeros end the name.
    name.fill('\0');
    const auto standard = static_cast<int>(std::size(STANDARD_KEYS));
    if (index < standard) {
        std::copy_n(STANDARD_KEYS[index].name.data(), STANDARD_KEYS[index].name.size(),
                    name.data());
        return;
    }
    index -= standard;
    if (index < FUNCTION_CAPABILITIES) {
        std::snprintf(name.data(), name.size(), "kf%d", index + 1);
        return;
    }
    index -= FUNCTION_CAPABILITIES;
    const auto suffixes = static_cast<int>(std::size(MODIFIER_SUFFIXES));
    // The last index, 162, is 79 by now: 79 / 8 picks base 9 and 79 % 8 suffix 7, giving kDC8.
    const ModifiedBase& base = MODIFIED_BASES[index / suffixes];
    const std::string_view suffix = MODIFIER_SUFFIXES[index % suffixes];
    std::snprintf(name.data(), name.size(), "%.*s%.*s", static_cast<int>(base.name.size()),
                  base.name.data(), static_cast<int>(suffix.size()), suffix.data());
}
