#include "console/key_decoder.hpp"

#include "console/pc_key_codes.hpp"

#include <algorithm>

namespace {

constexpr char32_t ESC = PCKEY_ESCAPE;

// What a finished sequence means: a key, a character, or nothing of the PC's.
struct Meaning {
    std::optional<TermKey> key;
    std::optional<char32_t> ch;
    std::uint8_t modifiers = MOD_NONE;
};

using Params = KeyDecoder::Params;

// The VT220 numbering of "ESC [ n ~" keys, which xterm, VTE, tmux, rxvt and the Linux console
// share. 25-34 are F13-F20, which the Linux console and rxvt send for Shift+F3-F10 (their
// Shift+F1 and F2 send F11 and F12, which this table can only read as F11 and F12).
struct TildeKey {
    unsigned number;
    TermKey key;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, {NamedKey::Home}},
    {2, {NamedKey::Insert}},
    {3, {NamedKey::Delete}},
    {4, {NamedKey::End}},
    {5, {NamedKey::PageUp}},
    {6, {NamedKey::PageDown}},
    {7, {NamedKey::Home}},
    {8, {NamedKey::End}},
    {11, {NamedKey::F1}},
    {12, {NamedKey::F2}},
    {13, {NamedKey::F3}},
    {14, {NamedKey::F4}},
    {15, {NamedKey::F5}},
    {17, {NamedKey::F6}},
    {18, {NamedKey::F7}},
    {19, {NamedKey::F8}},
    {20, {NamedKey::F9}},
    {21, {NamedKey::F10}},
    {23, {NamedKey::F11}},
    {24, {NamedKey::F12}},
    {25, {NamedKey::F3, MOD_SHIFT}},
    {26, {NamedKey::F4, MOD_SHIFT}},
    {28, {NamedKey::F5, MOD_SHIFT}},
    {29, {NamedKey::F6, MOD_SHIFT}},
    {31, {NamedKey::F7, MOD_SHIFT}},
    {32, {NamedKey::F8, MOD_SHIFT}},
    {33, {NamedKey::F9, MOD_SHIFT}},
    {34, {NamedKey::F10, MOD_SHIFT}},
};

std::optional<TermKey> tilde_key(unsigned number) {
    const auto* found = std::find_if(std::begin(TILDE_KEYS), std::end(TILDE_KEYS),
                                     [number](const TildeKey& t) { return t.number == number; });
    if (found == std::end(TILDE_KEYS)) {
        return std::nullopt;
    }
    return found->key;
}

// The final byte of "ESC [ ... x" or "ESC O x" that names a key the same way in both.
std::optional<NamedKey> cursor_key(char final_byte) {
    switch (final_byte) {
    case 'A':
        return NamedKey::Up;
    case 'B':
        return NamedKey::Down;
    case 'C':
        return NamedKey::Right;
    case 'D':
        return NamedKey::Left;
    case 'H':
        return NamedKey::Home;
    case 'F':
        return NamedKey::End;
    case 'P':
        return NamedKey::F1;
    case 'Q':
        return NamedKey::F2;
    case 'R':
        return NamedKey::F3;
    case 'S':
        return NamedKey::F4;
    default:
        return std::nullopt;
    }
}

// The keypad in application mode sends "ESC O" and a letter for each character key.
std::optional<char32_t> keypad_character(char final_byte) {
    constexpr std::string_view LETTERS = "jklmnopqrstuvwxyX";
    constexpr std::string_view CHARACTERS = "*+,-./0123456789=";
    if (const auto pos = LETTERS.find(final_byte); pos != std::string_view::npos) {
        return static_cast<char32_t>(CHARACTERS[pos]);
    }
    return std::nullopt;
}

// "ESC [ [ A" to "ESC [ [ E": the Linux console's F1-F5.
Meaning linux_fkey_meaning(char final_byte) {
    Meaning meaning;
    if (final_byte >= 'A' && final_byte <= 'E') {
        meaning.key = TermKey{function_key(final_byte - 'A')};
    }
    return meaning;
}

// "ESC O x": the cursor and keypad keys in application mode, F1-F4, rxvt's Ctrl+arrows.
Meaning ss3_meaning(const Params& params, char final_byte) {
    Meaning meaning;
    // Old xterms put the modifier as a lone digit: "ESC O 5 P" for Ctrl+F1.
    meaning.modifiers = xterm_modifiers(params.count >= 2 ? params.at(1, 1) : params.at(0, 1));
    if (const auto key = cursor_key(final_byte)) {
        meaning.key = TermKey{*key};
    } else if (final_byte >= 'a' && final_byte <= 'd') {
        constexpr NamedKey ARROWS[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                       NamedKey::Left};
        meaning.key = TermKey{ARROWS[final_byte - 'a'], MOD_CTRL};
    } else if (final_byte == 'M') {
        meaning.key = TermKey{NamedKey::Enter};
    } else {
        meaning.ch = keypad_character(final_byte);
    }
    return meaning;
}

// "ESC [ 1 ; m x" with a letter: cursor keys and F1-F4, xterm's modifier second; back tab.
Meaning csi_meaning(const Params& params, char final_byte) {
    Meaning meaning;
    meaning.modifiers = xterm_modifiers(params.at(1, 1));
    if (final_byte == 'Z') {
        meaning.key = TermKey{NamedKey::Tab, MOD_SHIFT};
    } else if (const auto key = cursor_key(final_byte)) {
        meaning.key = TermKey{*key};
    }
    return meaning;
}

// "ESC [ n ; m ~" in the VT220 numbering, and rxvt's forms that end in '^' for Ctrl, '$' for
// Shift and '@' for both in place of the modifier.
Meaning tilde_meaning(const Params& params, char final_byte) {
    Meaning meaning;
    meaning.key = tilde_key(params.at(0, 0));
    switch (final_byte) {
    case '^':
        meaning.modifiers = MOD_CTRL;
        break;
    case '$':
        meaning.modifiers = MOD_SHIFT;
        break;
    case '@':
        meaning.modifiers = MOD_CTRL | MOD_SHIFT;
        break;
    default:
        meaning.modifiers = xterm_modifiers(params.at(1, 1));
        break;
    }
    return meaning;
}

// A character with modifiers: "ESC [ c ; m u" (CSI u, fixterms) and xterm's modifyOtherKeys
// "ESC [ 27 ; m ; c ~".
Meaning character_meaning(const Params& params, char final_byte) {
    Meaning meaning;
    if (final_byte != 'u') {
        meaning.ch = params.at(2, 0); // 0 is Ctrl+@, as the PC gives it
    } else if (const unsigned ch = params.at(0, 0); ch != 0) {
        meaning.ch = ch;
    }
    meaning.modifiers = xterm_modifiers(params.at(1, 1));
    return meaning;
}

constexpr unsigned MODIFY_OTHER_KEYS = 27;

bool is_character_form(const Params& params, char final_byte) {
    return final_byte == 'u' ||
           (final_byte == '~' && params.at(0, 0) == MODIFY_OTHER_KEYS && params.count >= 3);
}

bool is_tilde_form(char final_byte) {
    return final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@';
}

} // namespace

std::uint8_t xterm_modifiers(unsigned parameter) {
    if (parameter < 2) {
        return MOD_NONE;
    }
    const unsigned bits = parameter - 1;
    std::uint8_t mods = MOD_NONE;
    if ((bits & 1) != 0) {
        mods |= MOD_SHIFT;
    }
    if ((bits & (2 | 8)) != 0) {
        mods |= MOD_ALT;
    }
    if ((bits & 4) != 0) {
        mods |= MOD_CTRL;
    }
    return mods;
}

unsigned KeyDecoder::Params::at(int index, unsigned fallback) const {
    if (index >= count || index >= MAX) {
        return fallback;
    }
    const unsigned value = values[static_cast<std::size_t>(index)];
    return value == 0 ? fallback : value;
}

std::optional<TermKey> key_for_sequence(std::string_view sequence) {
    if (sequence.empty() || sequence[0] != '\x1b') {
        return std::nullopt;
    }
    KeyDecoder decoder;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        decoder.feed(InputEvent::character(static_cast<unsigned char>(sequence[i])));
        if (decoder.state_ == KeyDecoder::State::Ground) {
            return i + 1 == sequence.size() ? decoder.last_key_ : std::nullopt;
        }
    }
    return std::nullopt;
}

void KeyDecoder::feed(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Character:
        feed_character(event.ch);
        return;
    case InputEvent::Kind::Key:
        feed_key(event.key);
        return;
    case InputEvent::Kind::Quiet:
        feed_quiet();
        return;
    }
}

std::uint8_t KeyDecoder::next_byte() {
    const std::uint8_t byte = out_[head_];
    head_ = static_cast<std::uint8_t>((head_ + 1) % out_.size());
    return byte;
}

void KeyDecoder::feed_key(TermKey key) {
    while (state_ == State::Learned) {
        release();
    }
    if (state_ == State::EscapeEscape) {
        emit(PCKEY_ESCAPE);
    }
    if (state_ == State::Escape || state_ == State::EscapeEscape) {
        key.modifiers |= MOD_ALT; // the Meta-sends-Escape form of Alt with a named key
    }
    state_ = State::Ground; // a partial sequence cut short by a key means nothing
    emit_key(key);
}

void KeyDecoder::feed_quiet() {
    while (state_ == State::Learned) {
        if (held_exact_) {
            state_ = State::Ground;
            emit_learned(*held_exact_);
            return;
        }
        release();
    }
    switch (state_) {
    case State::Escape:
        emit(PCKEY_ESCAPE);
        break;
    case State::EscapeEscape:
        emit(PCKEY_ESCAPE);
        emit(PCKEY_ESCAPE);
        break;
    case State::Csi:
    case State::Ss3:
        // "ESC [" or "ESC O" and then silence was Alt with that key, not a sequence.
        if (!any_byte_) {
            if (alt_) {
                emit(PCKEY_ESCAPE);
            }
            emit_character(state_ == State::Csi ? U'[' : U'O', MOD_ALT);
        }
        break;
    default:
        break; // the rest of a sequence that stopped short: swallowed
    }
    state_ = State::Ground;
}

void KeyDecoder::feed_character(char32_t ch) {
    if (state_ == State::Learned) {
        hold(ch);
        return;
    }
    if (state_ == State::Ground && ch == ESC && !learned_.empty()) {
        state_ = State::Learned;
        held_count_ = 0;
        held_exact_.reset();
        held_alt_ = false;
        hold(ch);
        return;
    }
    grammar_character(ch);
}

// Keeps a byte while what is held still begins a learned sequence, and gives the key once the
// sequence is whole and no longer one could follow. Bytes that stop fitting go to the grammar.
void KeyDecoder::hold(char32_t ch) {
    if (ch == ESC && held_count_ == 1 && !held_alt_) {
        held_alt_ = true; // ESC ESC: what follows may be a learned key with Alt
        return;
    }
    if (ch <= 0x7F && held_count_ < held_.size()) {
        held_[held_count_++] = static_cast<char>(ch);
        const LearnedMatch match = learned_.match({held_.data(), held_count_});
        if (match.exact && !match.longer) {
            state_ = State::Ground;
            emit_learned(*match.exact);
            return;
        }
        if (match.exact || match.longer) {
            held_exact_ = match.exact;
            return;
        }
        --held_count_;
    }
    release();
    feed_character(ch);
}

// Hands the held bytes to the grammar, which reads them as if nothing had been held. The first
// goes straight to it, so a release always moves on even if a later ESC starts holding anew.
void KeyDecoder::release() {
    const std::array<char, LearnedKeys::MAX_LENGTH> held = held_;
    const std::uint8_t count = held_count_;
    const bool alt = held_alt_;
    held_count_ = 0;
    held_exact_.reset();
    held_alt_ = false;
    state_ = State::Ground;
    if (count == 0) {
        return;
    }
    grammar_character(static_cast<unsigned char>(held[0]));
    if (alt) {
        grammar_character(ESC);
    }
    for (std::uint8_t i = 1; i < count; ++i) {
        feed_character(static_cast<unsigned char>(held[i]));
    }
}

void KeyDecoder::emit_learned(TermKey key) {
    if (held_alt_) {
        key.modifiers |= MOD_ALT;
    }
    last_key_ = key;
    emit_key(key);
}

void KeyDecoder::grammar_character(char32_t ch) {
    switch (state_) {
    case State::Ground:
        if (ch == ESC) {
            state_ = State::Escape;
        } else {
            emit_character(ch, MOD_NONE);
        }
        return;
    case State::Escape:
        if (ch == '[') {
            start_sequence(State::Csi, false);
        } else if (ch == 'O') {
            start_sequence(State::Ss3, false);
        } else if (ch == ESC) {
            state_ = State::EscapeEscape;
        } else {
            state_ = State::Ground;
            emit_character(ch, MOD_ALT);
        }
        return;
    case State::EscapeEscape:
        if (ch == '[') {
            start_sequence(State::Csi, true);
        } else if (ch == 'O') {
            start_sequence(State::Ss3, true);
        } else {
            // Escape pressed, then Alt with a key: the first ESC stands alone.
            emit(PCKEY_ESCAPE);
            state_ = State::Escape;
            grammar_character(ch);
        }
        return;
    case State::MouseX10:
        if (--raw_left_ == 0) {
            state_ = State::Ground;
        }
        return;
    default:
        break;
    }
    if (ch < 0x20 || ch > 0x7E) {
        // Not part of any sequence: what came before was cut short, and this starts afresh.
        state_ = State::Ground;
        feed_character(ch);
        return;
    }
    in_sequence(ch);
}

// Takes a printable byte inside a sequence: a parameter, or the final byte that ends it.
void KeyDecoder::in_sequence(char32_t ch) {
    const bool first = !any_byte_;
    any_byte_ = true;
    if (state_ == State::Csi && first && ch == '[') {
        state_ = kind_ = State::LinuxFKey;
        return;
    }
    if (state_ == State::Csi && first && ch == 'M') {
        state_ = State::MouseX10; // a mouse report's button and position follow as raw bytes
        raw_left_ = 3;
        return;
    }
    if (state_ == State::LinuxFKey) {
        finish_sequence(static_cast<char>(ch));
        return;
    }
    if (ch >= 0x30 && ch <= 0x3F) {
        feed_parameters(ch);
        return;
    }
    if (ch <= 0x2F) {
        // rxvt ends Shift+key with '$', which is otherwise an intermediate byte.
        if (ch == '$' && state_ == State::Csi && params_.count > 0 && !private_ && !intermediate_) {
            finish_sequence('$');
            return;
        }
        intermediate_ = true;
        return;
    }
    finish_sequence(static_cast<char>(ch));
}

void KeyDecoder::feed_parameters(char32_t ch) {
    if (ch >= '0' && ch <= '9') {
        if (params_.count == 0) {
            params_.count = 1;
        }
        if (params_.count <= Params::MAX) {
            unsigned& value = params_.values[static_cast<std::size_t>(params_.count - 1)];
            value = std::min(value * 10 + static_cast<unsigned>(ch - '0'), 99999U);
        }
    } else if (ch == ';' || ch == ':') {
        if (params_.count == 0) {
            params_.count = 1;
        }
        if (params_.count <= Params::MAX) {
            ++params_.count;
        }
    } else {
        private_ = true; // '<', '=', '>', '?': mouse reports and answers to queries
    }
}

void KeyDecoder::start_sequence(State state, bool alt) {
    state_ = kind_ = state;
    alt_ = alt;
    params_ = {};
    private_ = false;
    intermediate_ = false;
    any_byte_ = false;
    raw_left_ = 0;
}

void KeyDecoder::finish_sequence(char final_byte) {
    state_ = State::Ground;
    last_key_.reset();
    if (private_ || intermediate_) {
        return; // mouse, focus and query reports: nothing a PC keyboard sends
    }
    Meaning meaning;
    if (kind_ == State::LinuxFKey) {
        meaning = linux_fkey_meaning(final_byte);
    } else if (kind_ == State::Ss3) {
        meaning = ss3_meaning(params_, final_byte);
    } else if (is_character_form(params_, final_byte)) {
        meaning = character_meaning(params_, final_byte);
    } else if (is_tilde_form(final_byte)) {
        meaning = tilde_meaning(params_, final_byte);
    } else {
        meaning = csi_meaning(params_, final_byte);
    }
    if (alt_) {
        meaning.modifiers |= MOD_ALT;
    }
    if (meaning.key) {
        meaning.key->modifiers |= meaning.modifiers;
        last_key_ = meaning.key;
        emit_key(*meaning.key);
    } else if (meaning.ch) {
        emit_character(*meaning.ch, meaning.modifiers);
    }
}

void KeyDecoder::emit_key(TermKey key) {
    emit(pc_key_for(key));
}

void KeyDecoder::emit_character(char32_t ch, std::uint8_t modifiers) {
    emit(pc_character_for(ch, modifiers));
}

void KeyDecoder::emit(PcKey pc) {
    for (std::uint8_t i = 0; i < pc.count; ++i) {
        emit(pc.bytes[i]);
    }
}

void KeyDecoder::emit(std::uint8_t byte) {
    const auto next = static_cast<std::uint8_t>((tail_ + 1) % out_.size());
    if (next == head_) {
        return; // full, which only a caller that ignores has_byte() can cause
    }
    out_[tail_] = byte;
    tail_ = next;
}
