/*
 * Answers each key read from a stored list, in order, without drawing the screen.
 */
#include "console/scripted_keys.hpp"

#include <string>

std::uint8_t ScriptedKeys::read_key(Screen&) {
    // Throwing leaves next_ unchanged, so a repeated call throws again.
    if (next_ == keys_.size()) {
        throw ScriptExhausted("the program waited for a key after the script ran out (after " +
                              std::to_string(next_) + " keys)");
    }
    return keys_[next_++];
}
