#include "input/key_decoder.hpp"

#include "pc/pc_key_codes.hpp"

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

void KeyDecoder::feed_byte(std::uint8_t byte) {
    CharactersOfByte got = characters_.take(byte);
    for (std::uint8_t i = 0; i < got.count; ++i) {
        feed_character(got.characters[i]);
    }
}

std::uint8_t KeyDecoder::next_byte() {
    const std::uint8_t byte = out_[head_];
    ++head_;
    return byte;
}

std::size_t KeyDecoder::waiting(std::span<std::uint8_t, MOST_WAITING> out) const {
    std::size_t count = 0;
    for (std::uint8_t i = head_; i != tail_; ++i) {
        out[count++] = out_[i];
    }
    return count;
}

void KeyDecoder::feed_character(char32_t ch) {
    if (!matcher_.started() && !KeyMatcher::begins_sequence(ch)) {
        emit(pc_character_for(ch, MOD_NONE)); // typing: the matcher's first answer, at once
        return;
    }
    const KeyMatch match = matcher_.step(table_, ch);
    if (match.verdict == KeyMatch::Verdict::Complete) {
        longest_ = match.pc;
        after_count_ = 0;
        if (!match.longer) {
            if (matcher_.started()) {
                matcher_.reset();
            }
            emit(longest_);
        }
        return;
    }
    after_[after_count_++] = ch;
    if (match.verdict == KeyMatch::Verdict::None || after_count_ == after_.size()) {
        settle();
    }
}

// Gives the longest match so far and reads what came after it afresh. The first character of a
// key always matches (a character, or ESC as Escape), so there is always one to give.
void KeyDecoder::settle() {
    matcher_.reset();
    emit(longest_);
    const auto after = after_;
    const std::uint8_t count = after_count_;
    after_count_ = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        feed_character(after[i]);
    }
}

void KeyDecoder::feed_quiet() {
    if (characters_.partial()) {
        feed_character(characters_.cut_short()); // the start of a character that never came
    }
    if (matcher_.escape_pair()) {
        // Escape twice within the escape delay: Alt+Escape, which most terminals send so (tmux
        // and emacs read it so too). Escape, a pause, Escape is two Escapes: the first pause
        // gave the first.
        matcher_.reset();
        after_count_ = 0;
        emit(pc_character_for(PCKEY_ESCAPE, MOD_ALT));
        return;
    }
    while (matcher_.started()) {
        settle();
    }
}

void KeyDecoder::feed_key(TermKey key) {
    while (matcher_.started()) {
        if (after_count_ == 0 && matcher_.lone_escape()) {
            key.modifiers |= MOD_ALT; // the Meta-sends-Escape form of Alt with a named key
            matcher_.reset();
            break;
        }
        settle();
    }
    emit(pc_key_for(key));
}

void KeyDecoder::emit(PcKey pc) {
    for (std::uint8_t i = 0; i < pc.count; ++i) {
        const auto next = static_cast<std::uint8_t>(tail_ + 1);
        if (next == head_) {
            return; // full, which only a caller that ignores has_byte() can cause
        }
        out_[tail_] = pc.bytes[i];
        tail_ = next;
    }
}
