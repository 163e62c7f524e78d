/*
 * Scans the file line by line and returns the first totals or summary count; a file that cannot be
 * opened ends in the same throw.
 */
#include "callgrind.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

long long callgrind_total(const std::string& out_file) {
    std::ifstream in(out_file);
    std::string line;
    while (std::getline(in, line)) {
        long long total = 0;
        if (std::sscanf(line.c_str(), "totals: %lld", &total) == 1 ||
            std::sscanf(line.c_str(), "summary: %lld", &total) == 1) {
            return total;
        }
    }
    throw std::runtime_error("no total in " + out_file);
}
