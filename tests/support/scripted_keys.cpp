/*
 * Plays keys_ back in order, with burst_end_ kept at the same length.
 */
#include "support/scripted_keys.hpp"

#include <string>

void ScriptedKeys::add(std::string_view bytes) {
    for (char byte : bytes) {
        keys_.push_back(static_cast<std::uint8_t>(byte));
        burst_end_.push_back(keys_.size());
    }
}

void ScriptedKeys::add_typed_together(std::string_view bytes) {
    for (char byte : bytes) {
        keys_.push_back(static_cast<std::uint8_t>(byte));
    }
    // Fills the new slots only: "xyz" added after one single key gives ends 1, 4, 4, 4.
    burst_end_.resize(keys_.size(), keys_.size());
}

void ScriptedKeys::discard_pending() {
    if (next_ > 0) {
        // Goes by the key last read; one typed alone ends its own burst, so nothing is skipped.
        next_ = burst_end_[next_ - 1];
    }
}

std::uint8_t ScriptedKeys::read_key(Screen&) {
    if (next_ == keys_.size()) {
        throw ScriptExhausted("the program waited for a key after the script ran out (after " +
                              std::to_string(next_) + " keys)");
    }
    return keys_[next_++];
}
