/*
 * Checks the lines of a defaults file as the editor reads them. find_in_defaults first adds at
 * most one finding about how many there are, then hands the lines one by one to find_in_setting,
 * which adds a warning where the setting's rule is broken and nothing where it is kept. Everything
 * gathers in the caller's Findings.
 */
#include "check/check_defaults.hpp"

#include "check/finding_words.hpp"
#include "state/defaults_settings.hpp"
#include "state/file_kind.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <strings.h>

namespace {

// The lengths are compared first, since strncasecmp over n characters alone would take a mere
// beginning for the word: "ye" would match "YES".
bool text_is(const PieceRecord& p, const char* word) {
    const std::size_t n = p.kept_characters();
    return n == std::strlen(word) && strncasecmp(p.text.data(), word, n) == 0;
}

bool is_one_of(const PieceRecord& p, std::span<const char* const> allowed) {
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const char* value) { return text_is(p, value); });
}

// "neither A nor B", or "none of A, B, C".
void describe_allowed(TextBuilder& b, std::span<const char* const> allowed) {
    if (allowed.size() == 2) {
        b.add("neither %s nor %s", allowed[0], allowed[1]);
        return;
    }
    b.add("none of ");
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        b.add("%s%s", i == 0 ? "" : ", ", allowed[i]);
    }
}

// One setting's line against what its rule allows (state/defaults_settings.hpp).
void find_in_setting(const PieceRecord& p, std::size_t number, const DefaultsSetting& setting,
                     bool utf8, Findings& f) {
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    b.add("setting %zu, ", number);
    if (setting.role[0] != '\0') {
        // For a path the words "is empty" follow directly, hence the comma; under the other rules
        // the quoted value comes next, after a space.
        b.add("%s%s", setting.role, setting.rule == SettingRule::Path ? ", " : " ");
    }
    const std::size_t length = p.kept_characters();
    const Quote value = quote(p.text.data(), length, utf8);
    switch (setting.rule) {
    case SettingRule::Path:
        if (length != 0) {
            return;
        }
        b.add("is empty");
        break;
    case SettingRule::ShortName:
        // The limit itself is still allowed, and an empty name passes.
        if (length <= setting.max_length) {
            return;
        }
        b.add("%s, is longer than %s characters", value.c_str(), setting.max_length_word);
        break;
    case SettingRule::OneOf:
        if (is_one_of(p, setting.allowed)) {
            return;
        }
        b.add("%s, is ", value.c_str());
        describe_allowed(b, setting.allowed);
        break;
    }
    // The text goes in as an argument, not as the format, because it can quote the file's own
    // characters and a '%' among them would be read as a conversion.
    f.add(p.line, Severity::Warning, "%s", b.text());
}

} // namespace

bool editor_blank(const ListReading& r, std::size_t n) {
    // n is the count of lines read, so slot n is the record just after them; it may be looked at
    // only if it was loaded.
    if (n >= r.loaded()) {
        return false;
    }
    const PieceRecord& p = r.slot(n);
    return p.column == 0 && r.last_of_line(n) && p.body() == 1 && p.text[0] == ' ';
}

void find_in_defaults(const ListReading& r, std::size_t n, bool utf8, Findings& f) {
    if (n != DEFAULTS_SETTING_COUNT) {
        const std::size_t line = n > DEFAULTS_SETTING_COUNT ? r.slot(DEFAULTS_SETTING_COUNT).line
                                 : n > 0                    ? r.slot(n - 1).line
                                                            : 1;
        // Tested before the plain fifth-line case, which would otherwise give a warning for this
        // shape too.
        if (gets_fifth_line(KIND_DEFAULT, n) && editor_blank(r, n)) {
            // The shape the editor itself saves a fifth setting left empty in.
            f.add(r.slot(n).line, Severity::Note,
                  "the fifth line is the single space the editor writes for an empty fifth "
                  "setting: the editor reads 4 lines and shows the fifth blank");
        } else if (gets_fifth_line(KIND_DEFAULT, n)) {
            f.add(line, Severity::Warning,
                  "the editor reads %zu lines, not %s: it shows a fifth holding a space, which a "
                  "save writes",
                  n, DEFAULTS_SETTING_COUNT_WORD);
        } else if (n == 0) {
            f.add(line, Severity::Warning, "the editor reads no lines, not %s",
                  DEFAULTS_SETTING_COUNT_WORD);
        } else if (n == 1) {
            f.add(line, Severity::Warning, "the editor reads 1 line, not %s",
                  DEFAULTS_SETTING_COUNT_WORD);
        } else {
            f.add(line, Severity::Warning, "the editor reads %zu lines, not %s", n,
                  DEFAULTS_SETTING_COUNT_WORD);
        }
    }
    // A fifth line the editor gives is a space, which the line count's finding tells of.
    for (std::size_t i = 0; i < n && i < DEFAULTS_SETTING_COUNT; ++i) {
        // Slots count from 0, the settings in the message from 1. Surplus lines have no rule and
        // are not looked at here.
        find_in_setting(r.slot(i), i + 1, DEFAULTS_SETTINGS[i], utf8, f);
    }
}
