#include "input/key_decoder.hpp"

#include "input/pc_key_codes.hpp"

#include <algorithm>

namespace {

constexpr char32_t ESC = PCKEY_ESCAPE;

} // namespace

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
// sequence is whole and no longer one could follow. Bytes that fit no learned sequence go to
// the grammar.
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
    if (held_exact_) {
        // The longest learned sequence read wins; what follows is read afresh.
        state_ = State::Ground;
        emit_learned(*held_exact_);
    } else {
        release();
    }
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
    if (!params_.take(ch)) {
        private_ = true;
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
    if (private_ || intermediate_) {
        return; // mouse, focus and query reports: nothing a PC keyboard sends
    }
    SequenceMeaning meaning;
    if (kind_ == State::LinuxFKey) {
        meaning = linux_fkey_meaning(final_byte);
    } else if (kind_ == State::Ss3) {
        meaning = ss3_meaning(params_, final_byte);
    } else {
        meaning = csi_meaning(params_, final_byte);
    }
    if (alt_) {
        meaning.modifiers |= MOD_ALT;
    }
    if (meaning.key) {
        meaning.key->modifiers |= meaning.modifiers;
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
