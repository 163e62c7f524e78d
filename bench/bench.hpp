// What every figure's measurement is given, and the figures themselves.
#pragma once

#include "pty_run.hpp"
#include "table.hpp"

#include <string>
#include <vector>

struct BenchConfig {
    bool quick = false; // each measurement once, small fixtures: keeps the benchmarks working
    int warmup = 3;
    int rounds = 21;      // samples kept of each side, interleaved with the reference's
    std::string work;     // a fresh directory for this run's fixtures, removed at the end
    std::string fixtures; // fixtures kept between runs (the large directory)
    std::string zibedit, floor, road; // the programs
    std::string kept_instructions;    // bench/instructions.txt
    bool record = false;              // write this run's instruction count there
    std::string commit;               // the commit measured, for the record
};

// A fresh, empty directory under config.work.
std::string fresh_directory(const BenchConfig& config, const std::string& name);

double median(std::vector<double> values);
double mean(const std::vector<double>& values);
// The middle half of the samples, as "q1-q3" with the given decimals: how noisy a median is.
std::string quartiles(std::vector<double> values, int decimals);
double ms_between(Clock::time_point from, Clock::time_point to);

// Runs a and b in turn, warm-up rounds first; each is told whether its sample is kept.
template <typename A, typename B> void interleave(const BenchConfig& config, A&& a, B&& b) {
    for (int i = 0; i < config.warmup + config.rounds; ++i) {
        const bool keep = i >= config.warmup;
        a(keep);
        b(keep);
    }
}

// The large directory of the chooser and the check: LARGE_ENTRIES entries (QUICK_ENTRIES with
// --quick), 70 of them exclude lists, made once under parent and kept.
inline constexpr int LARGE_ENTRIES = 100000;
inline constexpr int QUICK_ENTRIES = 2000;
inline constexpr int LARGE_DIRECTORY_MATCHING = 70;
std::string large_directory(const std::string& parent, int entries);

void terminal_figures(const BenchConfig& config, Table& table);
void loop_figures(const BenchConfig& config, Table& table);
void redraw_figures(const BenchConfig& config, Table& table);
void chooser_figure(const BenchConfig& config, Table& table);
void loader_figures(const BenchConfig& config, Table& table);
void check_figure(const BenchConfig& config, Table& table);
void script_figure(const BenchConfig& config, Table& table);
void typing_figure(const BenchConfig& config, Table& table);
void road_figures(const BenchConfig& config, Table& table);
