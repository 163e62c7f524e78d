// What a save leaves out of a file, in words: the one wording of the counts, for the save
// question's row and for the list commands' refusal alike.
#pragma once

#include "files/list_reading.hpp"

#include <array>
#include <cstddef>

// Room for the longest: every kind of loss, each count of five digits at most with its '+' and
// its long words.
inline constexpr std::size_t SAVE_LOSSES_WORDS_MAX = 200;

struct SaveLossesWords {
    std::array<char, SAVE_LOSSES_WORDS_MAX + 1> text{};
    std::size_t length = 0;
    bool whole = true; // every kind of loss is told; false: the text ends in ", ..."
};

enum class LossWording {
    Long,  // "17 hidden lines", "10 lines cut at 59"
    Short, // "17 hidden", "10 cut at 59": for a crowded row
};

// "3 comments, 2 hidden lines, 1 line cut at 59, 5 lines past 20, 14 bytes after a Ctrl-Z": only
// the kinds of loss there are, in that order, with a '+' after a count the file goes on past
// what a reading reads; empty when nothing is lost. Never longer than room: where a piece would
// not fit with the ", ..." that tells of those after it, the long words give up (an empty text,
// whole false) and the short words end the text with ", ...".
SaveLossesWords save_losses_words(const SaveLosses& losses, LossWording wording,
                                  std::size_t room = SAVE_LOSSES_WORDS_MAX);
