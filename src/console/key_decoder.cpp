#include "console/key_decoder.hpp"

#include "console/cp437.hpp"

#include <algorithm>

namespace {

PcKey extended(std::uint8_t scan) {
    return {{0, scan}, 2};
}
PcKey single(std::uint8_t byte) {
    return {{byte, 0}, 1};
}

// Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, in NamedKey's order: the
// enhanced keyboard's codes. Shift changes none of them.
struct NavScans {
    std::uint8_t plain, ctrl, alt;
};
constexpr NavScans NAV_SCANS[] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

struct FunctionScans {
    std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 count up in four blocks; F11 and F12 came later and sit apart.
FunctionScans function_scans(int index) {
    if (index == 10) {
        return {0x85, 0x87, 0x89, 0x8B};
    }
    if (index == 11) {
        return {0x86, 0x88, 0x8A, 0x8C};
    }
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(0x3B + i), static_cast<std::uint8_t>(0x54 + i),
            static_cast<std::uint8_t>(0x5E + i), static_cast<std::uint8_t>(0x68 + i)};
}

// Alt with a character gives the scan code of its key, which counts along the keyboard's rows.
struct KeyRow {
    std::string_view keys;
    std::uint8_t first_scan;
};
constexpr KeyRow ALT_ROWS[] = {
    {"1234567890-=", 0x78},
    {"QWERTYUIOP[]", 0x10},
    {"ASDFGHJKL;'`", 0x1E},
    {"\\ZXCVBNM,./", 0x2B},
};
// A terminal sends the shifted character; the PC's scan code is that of the key under it.
constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}:\"~|<>?";
constexpr std::string_view UNSHIFTED = "1234567890-=[];'`\\,./";

std::optional<std::uint8_t> alt_scan(char32_t ch) {
    switch (ch) {
    case 8:
    case 127:
        return 0x0E;
    case 9:
        return 0xA5;
    case 13:
        return 0x1C;
    case 27:
        return 0x01;
    default:
        break;
    }
    if (ch <= 0x20 || ch >= 0x7F) {
        return std::nullopt;
    }
    char c = static_cast<char>(ch);
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (const auto pos = SHIFTED.find(c); pos != std::string_view::npos) {
        c = UNSHIFTED[pos];
    }
    for (const KeyRow& row : ALT_ROWS) {
        if (const auto pos = row.keys.find(c); pos != std::string_view::npos) {
            return static_cast<std::uint8_t>(row.first_scan + pos);
        }
    }
    return std::nullopt;
}

// xterm's modifier parameter: 1 plus a bit each for Shift, Alt, Ctrl and Meta.
std::uint8_t xterm_modifiers(unsigned param) {
    if (param < 2) {
        return MOD_NONE;
    }
    const unsigned bits = param - 1;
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

// The VT220 numbering of "ESC [ n ~" keys, which xterm, VTE, tmux, rxvt and the Linux console
// share. 25-34 are F13-F20, which the Linux console and rxvt send for Shift+F3-F10 (their
// Shift+F1 and F2 send F11 and F12, which this table can only read as F11 and F12).
std::optional<TermKey> tilde_key(unsigned number) {
    switch (number) {
    case 1:
    case 7:
        return TermKey{NamedKey::Home};
    case 2:
        return TermKey{NamedKey::Insert};
    case 3:
        return TermKey{NamedKey::Delete};
    case 4:
    case 8:
        return TermKey{NamedKey::End};
    case 5:
        return TermKey{NamedKey::PageUp};
    case 6:
        return TermKey{NamedKey::PageDown};
    default:
        break;
    }
    const auto f = [](int index, std::uint8_t mods) {
        return TermKey{static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + index), mods};
    };
    if (number >= 11 && number <= 15) {
        return f(static_cast<int>(number) - 11, MOD_NONE);
    }
    if (number >= 17 && number <= 21) {
        return f(static_cast<int>(number) - 12, MOD_NONE);
    }
    if (number == 23 || number == 24) {
        return f(static_cast<int>(number) - 13, MOD_NONE);
    }
    if (number == 25 || number == 26) {
        return f(static_cast<int>(number) - 23, MOD_SHIFT);
    }
    if (number == 28 || number == 29) {
        return f(static_cast<int>(number) - 24, MOD_SHIFT);
    }
    if (number >= 31 && number <= 34) {
        return f(static_cast<int>(number) - 25, MOD_SHIFT);
    }
    return std::nullopt;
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

// The keypad in application mode (which keypad() turns on) sends "ESC O" and a letter for
// each character key.
std::optional<char32_t> keypad_character(char final_byte) {
    constexpr std::string_view LETTERS = "jklmnopqrstuvwxyX";
    constexpr std::string_view CHARACTERS = "*+,-./0123456789=";
    if (const auto pos = LETTERS.find(final_byte); pos != std::string_view::npos) {
        return static_cast<char32_t>(CHARACTERS[pos]);
    }
    return std::nullopt;
}

// What a finished sequence means: a key, a character, or nothing of the PC's.
struct Meaning {
    std::optional<TermKey> key;
    std::optional<char32_t> ch;
    std::uint8_t modifiers = MOD_NONE;
};

} // namespace

PcKey pc_key_for(TermKey key) {
    const bool alt = (key.modifiers & MOD_ALT) != 0;
    const bool ctrl = (key.modifiers & MOD_CTRL) != 0;
    const bool shift = (key.modifiers & MOD_SHIFT) != 0;
    switch (key.key) {
    case NamedKey::Enter:
        return alt ? extended(0x1C) : single(ctrl ? 10 : 13);
    case NamedKey::Backspace:
        return alt ? extended(0x0E) : single(ctrl ? 127 : 8);
    case NamedKey::Tab:
        if (alt || ctrl || shift) {
            return extended(alt ? 0xA5 : ctrl ? 0x94 : 0x0F);
        }
        return single(9);
    default:
        break;
    }
    const int index = static_cast<int>(key.key);
    if (key.key <= NamedKey::Delete) {
        const NavScans& scans = NAV_SCANS[index];
        return extended(alt ? scans.alt : ctrl ? scans.ctrl : scans.plain);
    }
    const FunctionScans scans = function_scans(index - static_cast<int>(NamedKey::F1));
    return extended(alt ? scans.alt : ctrl ? scans.ctrl : shift ? scans.shift : scans.plain);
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
    case InputEvent::Kind::Key: {
        TermKey key = event.key;
        if (state_ == State::EscapeEscape) {
            emit(27);
        }
        if (state_ == State::Escape || state_ == State::EscapeEscape) {
            key.modifiers |= MOD_ALT; // the Meta-sends-Escape form of Alt with a named key
        }
        state_ = State::Ground; // a partial sequence cut short by a key means nothing
        emit_key(key);
        return;
    }
    case InputEvent::Kind::Quiet:
        switch (state_) {
        case State::Escape:
            emit(27);
            break;
        case State::EscapeEscape:
            emit(27);
            emit(27);
            break;
        case State::Csi:
        case State::Ss3:
            // "ESC [" or "ESC O" and then silence was Alt with that key, not a sequence.
            if (!any_byte_) {
                if (alt_) {
                    emit(27);
                }
                emit_character(state_ == State::Csi ? U'[' : U'O', MOD_ALT);
            }
            break;
        default:
            break; // the rest of a sequence that stopped short: swallowed
        }
        state_ = State::Ground;
        return;
    }
}

std::uint8_t KeyDecoder::next_byte() {
    const std::uint8_t byte = out_[head_];
    head_ = static_cast<std::uint8_t>((head_ + 1) % out_.size());
    return byte;
}

void KeyDecoder::feed_character(char32_t ch) {
    switch (state_) {
    case State::Ground:
        if (ch == 27) {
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
        } else if (ch == 27) {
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
            emit(27);
            state_ = State::Escape;
            feed_character(ch);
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
        if (ch == '$' && state_ == State::Csi && param_count_ > 0 && !private_ && !intermediate_) {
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
        if (param_count_ == 0) {
            param_count_ = 1;
        }
        if (param_count_ <= MAX_PARAMS) {
            unsigned& value = params_[param_count_ - 1];
            value = std::min(value * 10 + static_cast<unsigned>(ch - '0'), 99999U);
        }
    } else if (ch == ';' || ch == ':') {
        if (param_count_ == 0) {
            param_count_ = 1;
        }
        if (param_count_ <= MAX_PARAMS) {
            ++param_count_;
        }
    } else {
        private_ = true; // '<', '=', '>', '?': mouse reports and answers to queries
    }
}

void KeyDecoder::start_sequence(State state, bool alt) {
    state_ = kind_ = state;
    alt_ = alt;
    params_ = {};
    param_count_ = 0;
    private_ = false;
    intermediate_ = false;
    any_byte_ = false;
    raw_left_ = 0;
}

unsigned KeyDecoder::param(int index, unsigned fallback) const {
    if (index >= param_count_ || index >= MAX_PARAMS || params_[index] == 0) {
        return fallback;
    }
    return params_[index];
}

void KeyDecoder::finish_sequence(char final_byte) {
    state_ = State::Ground;
    last_key_.reset();
    if (private_ || intermediate_) {
        return; // mouse, focus and query reports: nothing a PC keyboard sends
    }
    Meaning meaning;
    if (kind_ == State::LinuxFKey) {
        if (final_byte >= 'A' && final_byte <= 'E') {
            meaning.key =
                TermKey{static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (final_byte - 'A'))};
        }
    } else if (kind_ == State::Ss3) {
        // Old xterms put the modifier as a lone digit: "ESC O 5 P" for Ctrl+F1.
        meaning.modifiers = xterm_modifiers(param_count_ >= 2 ? param(1, 1) : param(0, 1));
        if (const auto key = cursor_key(final_byte)) {
            meaning.key = TermKey{*key};
        } else if (final_byte >= 'a' && final_byte <= 'd') {
            // rxvt's Ctrl+arrows
            constexpr NamedKey ARROWS[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                           NamedKey::Left};
            meaning.key = TermKey{ARROWS[final_byte - 'a'], MOD_CTRL};
        } else if (final_byte == 'M') {
            meaning.key = TermKey{NamedKey::Enter};
        } else {
            meaning.ch = keypad_character(final_byte);
        }
    } else {
        meaning.modifiers = xterm_modifiers(param(1, 1));
        const unsigned first = param(0, 0);
        switch (final_byte) {
        case 'Z':
            meaning.key = TermKey{NamedKey::Tab, MOD_SHIFT};
            break;
        case '~':
            if (first == 27 && param_count_ >= 3) {
                // xterm's modifyOtherKeys: "ESC [ 27 ; modifiers ; character ~"
                meaning.ch = param(2, 0);
            } else {
                meaning.key = tilde_key(first);
            }
            break;
        case '^': // rxvt: '^' Ctrl, '$' Shift, '@' both
        case '$':
        case '@':
            meaning.key = tilde_key(first);
            meaning.modifiers = final_byte == '^'   ? MOD_CTRL
                                : final_byte == '$' ? MOD_SHIFT
                                                    : MOD_CTRL | MOD_SHIFT;
            break;
        case 'u': // "ESC [ character ; modifiers u", the fixterms form
            if (first != 0) {
                meaning.ch = first;
            }
            break;
        default:
            if (const auto key = cursor_key(final_byte)) {
                meaning.key = TermKey{*key};
            }
            break;
        }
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
    const PcKey pc = pc_key_for(key);
    for (int i = 0; i < pc.count; ++i) {
        emit(pc.bytes[i]);
    }
}

void KeyDecoder::emit_character(char32_t ch, std::uint8_t modifiers) {
    if ((modifiers & MOD_ALT) != 0) {
        if (ch == ' ') {
            emit(' '); // the PC gives Alt+Space as a plain space
        } else if (const auto scan = alt_scan(ch)) {
            emit(0);
            emit(*scan);
        }
        return; // Alt with anything else: the PC keyboard gives nothing
    }
    if ((modifiers & MOD_CTRL) != 0 && ((ch >= '@' && ch <= '_') || (ch >= 'a' && ch <= 'z'))) {
        ch &= 0x1F;
    }
    if (ch == 0) {
        emit(0); // Ctrl+@ (Ctrl+2): the PC gives it as 0 then 3, so a lone 0 never appears
        emit(3);
    } else if (ch == 127) {
        emit(8); // the terminal's Backspace
    } else if (ch < 0x80) {
        emit(static_cast<std::uint8_t>(ch));
    } else if (const auto byte = cp437_from_unicode(ch); byte && *byte >= 0x80) {
        // Glyphs of the control range are left out: typing an arrow must not act as Escape.
        emit(*byte);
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
