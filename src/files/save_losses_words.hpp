// What a save leaves out of a file, in words: the one wording of the counts, for the save
// question's row and for the list commands' refusal alike.
#pragma once

#include "files/list_reading.hpp"

#include <array>
#include <cstddef>

// Room for the longest: four counts of five digits at most, each with its words.
inline constexpr std::size_t SAVE_LOSSES_WORDS_MAX = 80;

struct SaveLossesWords {
    std::array<char, SAVE_LOSSES_WORDS_MAX + 1> text{};
    std::size_t length = 0;
};

// "3 comments, 2 hidden lines, 1 line cut at 59, 5 lines past 20": only the kinds of loss there
// are, in that order, with a '+' after the count of lines past 20 when the file goes on past
// what a reading reads; empty when nothing is lost.
SaveLossesWords save_losses_words(const SaveLosses& losses);
