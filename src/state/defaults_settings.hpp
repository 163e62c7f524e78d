// The five settings of a defaults file, line by line: what the edit screen's legend calls each
// and what each may hold, read by the edit screen and by --check alike.
#pragma once

#include "state/file_kind.hpp"

#include <array>
#include <cstddef>
#include <span>

// What a setting's line may hold.
enum class SettingRule {
    Path,      // any path, but not nothing
    ShortName, // at most DefaultsSetting::max_length characters
    OneOf,     // one of DefaultsSetting::allowed, case ignored
};

struct DefaultsSetting {
    const char* legend; // the legend's text on the edit screen, such as "#1 = Get From Path"
    const char* role;   // how --check names it, such as "the path to read from"; may be empty
    SettingRule rule;
    std::size_t max_length = 0;             // ShortName: the most characters
    const char* max_length_word = "";       // the same in a word, for a message
    std::span<const char* const> allowed{}; // OneOf: the values, in the legend's order
};

inline constexpr std::size_t DEFAULTS_SETTING_COUNT = 5;
inline constexpr const char* DEFAULTS_SETTING_COUNT_WORD = "five";

// The settings in line order: setting i + 1 is line i + 1.
extern const std::array<DefaultsSetting, DEFAULTS_SETTING_COUNT> DEFAULTS_SETTINGS;

// What the line of the fifth setting is given when a defaults list stops after four lines.
inline constexpr const char* DEFAULTS_FIFTH_LINE_FILL = " ";

// True when the editor gives a list of this kind and length a fifth line holding
// DEFAULTS_FIFTH_LINE_FILL: a defaults list of exactly four lines. The editor shows it from its
// first screen on, and a save after a change writes it.
constexpr bool gets_fifth_line(FileKind kind, std::size_t list_length) {
    return kind == KIND_DEFAULT && list_length == DEFAULTS_SETTING_COUNT - 1;
}
