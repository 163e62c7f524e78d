/*
 * Prints rows as aligned columns in two passes, the first finding each column's width and the
 * second padding to it, and formats the numbers and verdicts such rows hold.
 */
#include "table.hpp"

#include <algorithm>
#include <cstdio>

void Table::print() const {
    const std::vector<Row> header = {{"figure", "ours", "reference", "ratio", "target", "met"}};
    std::size_t width[6] = {};
    auto widen = [&width](const Row& r) {
        const std::string* cells[] = {&r.figure, &r.ours,   &r.reference,
                                      &r.ratio,  &r.target, &r.met};
        for (int i = 0; i < 6; ++i) {
            width[i] = std::max(width[i], cells[i]->size());
        }
    };
    widen(header[0]);
    for (const Row& r : rows_) {
        widen(r);
    }
    auto line = [&width](const Row& r) {
        // A minus in the format pads on the right, so the first and fifth columns align left and
        // the middle three right; the last is printed unpadded.
        std::printf("%-*s  %*s  %*s  %*s  %-*s  %s\n", static_cast<int>(width[0]), r.figure.c_str(),
                    static_cast<int>(width[1]), r.ours.c_str(), static_cast<int>(width[2]),
                    r.reference.c_str(), static_cast<int>(width[3]), r.ratio.c_str(),
                    static_cast<int>(width[4]), r.target.c_str(), r.met.c_str());
    };
    line(header[0]);
    for (const Row& r : rows_) {
        line(r);
    }
    if (!notes_.empty()) {
        std::printf("\n");
    }
    for (const std::string& n : notes_) {
        std::printf("- %s\n", n.c_str());
    }
    std::fflush(stdout);
}

bool Table::all_met() const {
    // Just the exact text "NO" fails, so it must stay the same as in met_text; a "-" row passes,
    // and so does an empty table.
    return std::none_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.met == "NO"; });
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ratio_text(double ours, double reference) {
    // A reference of zero or below gives "-" instead of a division; 1 against 8 gives "0.125".
    return reference > 0 ? fixed(ours / reference, 3) : "-";
}

std::string met_text(bool met) {
    return met ? "yes" : "NO";
}
