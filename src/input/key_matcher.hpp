// Reads terminal characters against the key table one at a time and says, after each, what the
// characters read since the start of a key are: a whole key (and what the PC gives for it), the
// start of one, or nothing the table knows. A whole key may still be the start of a longer
// one; which to take is the caller's choice (the longest, see key_decoder.hpp).
//
// The walk narrows the table's rows with each character; a rule whose lead was walked reads the
// characters after it. Where a learned sequence and a rule both end at the same character, the
// learned one is taken: the terminal's description knows that terminal best.
#pragma once

#include "input/key_sequences.hpp"
#include "input/key_table.hpp"
#include "input/pc_keys.hpp"

#include <cstddef>
#include <cstdint>

struct KeyMatch {
    enum class Verdict : std::uint8_t { None, Partial, Complete };
    Verdict verdict = Verdict::None;
    bool longer = false; // more characters could make a longer match
    PcKey pc;            // Complete: what it gives, nothing (count 0) for a swallowed sequence
};

class KeyMatcher {
  public:
    // Back to the start of a key.
    void reset() { *this = KeyMatcher{}; }
    KeyMatch step(const KeyTable& table, char32_t ch);

    // Whether ch can begin a sequence of the table (KeyTable::add takes only those led by ESC);
    // any other character, read first, is whole at once as itself.
    static bool begins_sequence(char32_t ch) { return ch == 0x1B; }
    // Something has been read since the start of a key.
    bool started() const { return depth_ != 0; }
    // What has been read is one ESC, which a key named by the terminal library makes Alt.
    bool lone_escape() const { return depth_ == 1 && rule_ == KeyRule::Alt; }
    // What has been read is ESC ESC and nothing after it: rxvt's Alt before a sequence so far,
    // or, if the input goes quiet now, Alt+Escape.
    bool escape_pair() const { return alt_ && depth_ == 1; }

  private:
    // A rule's answer to one character.
    struct Reading {
        bool complete = false;
        bool longer = false;
        PcKey pc;
    };
    Reading start_rule(const KeyTable& table, KeyRule rule, Reading previous);
    Reading read_rule(char32_t ch);
    Reading read_parameters(char32_t ch);
    Reading meaning(const SequenceMeaning& meaning) const;

    KeyRows rows_;          // the rows that begin with what was read
    std::size_t depth_ = 0; // characters walked down the table
    KeyRule rule_ = KeyRule::None;
    bool alt_ = false;          // an ESC came before the sequence (KeyRule::AltPrefix)
    std::uint8_t raw_left_ = 0; // MouseX10: raw bytes still to come
    SequenceBody body_;         // Csi, Ss3: the sequence after its lead
};
