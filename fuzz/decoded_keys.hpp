// What the key decoder's fuzz targets share: a broken property ends the run loudly, and what the
// decoder gives must be whole PC keys (a 0 always followed by its non-zero scan code).
#pragma once

#include "input/key_decoder.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Takes every byte the decoder holds, checking that they are whole keys.
inline Bytes read_whole_keys(KeyDecoder& decoder) {
    Bytes out;
    while (decoder.has_byte()) {
        out.push_back(decoder.next_byte());
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0) {
            require(i + 1 < out.size(), "a 0 without its scan code");
            require(out[i + 1] != 0, "a scan code of 0");
            ++i;
        }
    }
    return out;
}
