// The decoder over every key of three real terminal emulators (xterm, rxvt-unicode, st), as
// each sent it, with its description's key sequences learned as the program learns them. Each
// row of data/three-emulators.tsv is one key press: its bytes in one read, then the escape
// delay's quiet. A key whose bytes are its own must give what the PC gives for it; a key whose
// bytes are another key's too ("SAME as ...") can only give what that other key gives.
#include "input/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        out.push_back(field);
    }
    return out;
}

// "1b 4f 41" as bytes; "-" (nothing came, or nothing was given) as none.
Bytes hex_bytes(const std::string& text) {
    Bytes out;
    std::stringstream in(text);
    std::string pair;
    while (in >> pair) {
        if (pair != "-") {
            out.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
        }
    }
    return out;
}

std::vector<std::vector<std::string>> read_table(const std::string& name) {
    std::ifstream in(std::string(ZIB_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            rows.push_back(fields(line));
        }
    }
    return rows;
}

// The key capabilities of each description: TERM to (name, bytes).
using Descriptions = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Descriptions read_descriptions() {
    Descriptions descriptions;
    for (const auto& row : read_table("key-descriptions.tsv")) {
        const Bytes bytes = hex_bytes(row.at(2));
        descriptions[row.at(0)].emplace_back(row.at(1), std::string(bytes.begin(), bytes.end()));
    }
    return descriptions;
}

std::string shown(const Bytes& bytes) {
    std::string out;
    char pair[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x ", b);
        out += pair;
    }
    return out.empty() ? "-" : out.substr(0, out.size() - 1);
}

TEST(KeyEmulators, EveryKeyOfXtermUrxvtAndStGivesThePcsBytes) {
    const Descriptions descriptions = read_descriptions();
    const auto rows = read_table("three-emulators.tsv");
    ASSERT_GT(rows.size(), 900U);
    int own = 0;
    int shared = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7U) << row.at(0);
        // "xterm + CSI ?1036h": the description is the TERM's, the mode was set by hand.
        const std::string term = row[0].substr(0, row[0].find(' '));
        const auto description = descriptions.find(term);
        ASSERT_NE(description, descriptions.end()) << term;

        KeyDecoder decoder;
        for (const auto& [name, sequence] : description->second) {
            decoder.table().learn(name, sequence);
        }
        for (const std::uint8_t byte : hex_bytes(row[3])) {
            decoder.feed_byte(byte);
        }
        decoder.feed(InputEvent::quiet());
        Bytes got;
        while (decoder.has_byte()) {
            got.push_back(decoder.next_byte());
        }

        const bool same_as_another = row[6].starts_with("SAME as");
        (same_as_another ? shared : own) += 1;
        const Bytes expected = hex_bytes(same_as_another ? row[5] : row[4]);
        EXPECT_EQ(shown(got), shown(expected))
            << row[1] << " (" << row[0] << ") " << row[2] << ", sent " << row[3] << ": " << row[6];
        EXPECT_FALSE(decoder.needs_quiet()) << row[1] << " " << row[2];
    }
    EXPECT_GT(own, 800);
    EXPECT_GT(shared, 50);
}

} // namespace
