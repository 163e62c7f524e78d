#include "input/key_matcher.hpp"

#include "pc/pc_key_codes.hpp"

namespace {

constexpr char32_t ESC = PCKEY_ESCAPE;
constexpr std::uint8_t MOUSE_X10_BYTES = 3; // button, column, row

bool printable(char32_t ch) {
    return ch >= 0x20 && ch <= 0x7E;
}

} // namespace

KeyMatch KeyMatcher::step(const KeyTable& table, char32_t ch) {
    const bool fresh = depth_ == 0;
    if (fresh && !begins_sequence(ch)) {
        return {KeyMatch::Verdict::Complete, false, pc_character_for(ch, MOD_NONE)};
    }
    Reading reading;
    if (rule_ != KeyRule::None) {
        reading = read_rule(ch);
    }
    if (fresh) {
        rows_ = table.all();
    }
    if (!rows_.empty()) {
        rows_ = table.narrow(rows_, depth_, ch);
    }
    ++depth_;

    // The rows exactly as long as what was read: at most a learned sequence and a lead.
    std::optional<TermKey> learned;
    KeyRule lead = KeyRule::None;
    std::size_t longer_from = rows_.first;
    for (; longer_from < rows_.end && table.row(longer_from).length == depth_; ++longer_from) {
        const KeyRow& row = table.row(longer_from);
        if (row.rule == KeyRule::None) {
            learned = row.key;
        } else {
            lead = row.rule;
        }
    }
    const bool longer_row = longer_from < rows_.end;
    // After rxvt's ESC, only a sequence: neither Escape nor Alt with a character again.
    if (lead != KeyRule::None && !(alt_ && (lead == KeyRule::Alt || lead == KeyRule::AltPrefix))) {
        reading = start_rule(table, lead, reading);
    }
    if (learned) {
        if (alt_) {
            learned->modifiers |= MOD_ALT;
        }
        reading.complete = true;
        reading.pc = pc_key_for(*learned);
    }
    reading.longer = reading.longer || longer_row || rule_ != KeyRule::None;

    KeyMatch match;
    match.verdict = reading.complete ? KeyMatch::Verdict::Complete
                    : reading.longer ? KeyMatch::Verdict::Partial
                                     : KeyMatch::Verdict::None;
    match.longer = reading.longer;
    match.pc = reading.pc;
    return match;
}

// A lead was read whole: its rule reads what follows. What the lead itself means, so far:
KeyMatcher::Reading KeyMatcher::start_rule(const KeyTable& table, KeyRule rule, Reading previous) {
    rule_ = rule;
    switch (rule) {
    case KeyRule::Alt:
        return {true, true, pc_character_for(ESC, MOD_NONE)}; // Escape, if nothing follows
    case KeyRule::AltPrefix:
        // The second ESC starts the sequence afresh, with Alt.
        rule_ = KeyRule::None;
        alt_ = true;
        rows_ = table.narrow(table.all(), 0, ESC);
        depth_ = 1;
        return {false, true, {}};
    case KeyRule::Csi:
    case KeyRule::Ss3:
        // "ESC [" or "ESC O" alone is still Alt with '[' or 'O' (the Alt rule's reading).
        body_ = SequenceBody(rule == KeyRule::Csi);
        previous.longer = true;
        return previous;
    case KeyRule::MouseX10: {
        // A report comes whole, in one write; alone, these bytes are st's Ctrl+Delete (with the
        // keypad's application mode off).
        raw_left_ = MOUSE_X10_BYTES;
        Reading alone = meaning({TermKey{NamedKey::Delete, MOD_CTRL}, std::nullopt, MOD_NONE});
        alone.longer = true;
        return alone;
    }
    case KeyRule::LinuxFKey:
        return {true, true, {}};
    case KeyRule::None:
        break;
    }
    return previous;
}

KeyMatcher::Reading KeyMatcher::read_rule(char32_t ch) {
    const KeyRule rule = rule_;
    rule_ = KeyRule::None; // unless it reads on
    switch (rule) {
    case KeyRule::Alt:
        if (ch == ESC) {
            return {}; // ESC ESC: the AltPrefix lead's
        }
        return {true, false, pc_character_for(ch, MOD_ALT)};
    case KeyRule::Csi:
    case KeyRule::Ss3:
        rule_ = rule;
        return read_parameters(ch);
    case KeyRule::LinuxFKey:
        if (!printable(ch)) {
            return {};
        }
        return meaning(linux_fkey_meaning(static_cast<char>(ch)));
    case KeyRule::MouseX10:
        if (--raw_left_ != 0) {
            rule_ = rule;
            return {true, true, {}};
        }
        return {true, false, {}};
    case KeyRule::AltPrefix:
    case KeyRule::None:
        break;
    }
    return {};
}

// A character inside "ESC [" or "ESC O". Until the final byte, what was read is a sequence cut
// short, which means nothing.
KeyMatcher::Reading KeyMatcher::read_parameters(char32_t ch) {
    switch (body_.take(ch)) {
    case SequenceBody::Step::More:
        return {true, true, {}};
    case SequenceBody::Step::Broken:
        rule_ = KeyRule::None;
        return {};
    case SequenceBody::Step::Final:
        break;
    }
    const KeyRule rule = rule_;
    rule_ = KeyRule::None;
    if (!body_.is_key()) {
        return {true, false, {}}; // mouse, focus and query reports: nothing a PC keyboard sends
    }
    const auto final_byte = static_cast<char>(ch);
    return meaning(rule == KeyRule::Csi ? csi_meaning(body_.params(), final_byte)
                                        : ss3_meaning(body_.params(), final_byte));
}

KeyMatcher::Reading KeyMatcher::meaning(const SequenceMeaning& meaning) const {
    const auto modifiers = static_cast<std::uint8_t>(meaning.modifiers | (alt_ ? MOD_ALT : 0));
    Reading reading{true, false, {}};
    if (meaning.key) {
        reading.pc = pc_key_for(
            {meaning.key->key, static_cast<std::uint8_t>(meaning.key->modifiers | modifiers)});
    } else if (meaning.ch) {
        reading.pc = meaning.keypad ? pc_keypad_for(*meaning.ch, modifiers)
                                    : pc_character_for(*meaning.ch, modifiers);
    }
    return reading;
}
