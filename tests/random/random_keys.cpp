#include "random/random_keys.hpp"

#include <array>
#include <cstdio>

namespace {

struct Weighted {
    int weight;
    const char* keys; // one key, or 0 and a scan code
    std::size_t length;
};

// The keys the screens answer, by how often they come.
constexpr std::array<Weighted, 15> KEYS = {{
    {30, "0123456789", 0},  // one digit, chosen below
    {8, "0123456789\r", 0}, // a digit and Enter: a choice or a line number
    {16, "\r", 1},
    {5, "y", 1},
    {3, "Y", 1},
    {3, "A", 1},
    {3, "C", 1},
    {5, "\x1b", 1},
    {5, " ", 1},
    {6, "\b", 1},
    {3, "\0\x41", 2}, // F7
    {3, "\0\x43", 2}, // F9
    {2, "\0\x4b", 2}, // Left, which erases in an input
    {2, "\n", 1},
    {5, "", 0}, // any other byte but '/', or 0 and any scan code
}};

} // namespace

std::string random_keys(std::mt19937_64& rng, std::size_t max_keys) {
    int total = 0;
    for (const Weighted& k : KEYS) {
        total += k.weight;
    }
    std::string out;
    const std::size_t count = 1 + rng() % max_keys;
    // Mostly start with a kind, so most runs get past the menu.
    if (rng() % 10 != 0) {
        out += static_cast<char>('1' + rng() % 3);
    }
    while (out.size() < count) {
        int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
        std::size_t i = 0;
        while (pick >= KEYS[i].weight) {
            pick -= KEYS[i++].weight;
        }
        const Weighted& k = KEYS[i];
        if (k.length > 0) {
            out.append(k.keys, k.length);
        } else if (k.keys[0] != '\0') {
            out += k.keys[rng() % 10];
            out += k.keys + 10;
        } else if (rng() % 4 == 0) {
            out += '\0';
            out += static_cast<char>(1 + rng() % 255);
        } else {
            char c = '/';
            while (c == '/') {
                c = static_cast<char>(1 + rng() % 255);
            }
            out += c;
        }
    }
    return out;
}

std::string closing_keys() {
    const std::string once = std::string(60, '\b') + "\r\x1b";
    return once + once + once + once;
}

std::string printable_keys(const std::string& keys) {
    std::string out;
    for (const char c : keys) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}
