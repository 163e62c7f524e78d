// zib_bench: measures zibedit against its references and prints the table. bench/run builds it
// in Release and runs it; --quick runs each measurement once on small fixtures, to keep the
// benchmarks working, and --record keeps this run's instruction count in bench/instructions.txt.

#include "bench.hpp"
#include "spawn.hpp"

#include "support/program_end.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Relies on main having made config.work. mkdir makes one level and fails on a name that already
// exists, so each figure needs a name of its own within a run; a second call with "load" would
// throw instead of handing back used fixtures.
std::string fresh_directory(const BenchConfig& config, const std::string& name) {
    const std::string directory = config.work + "/" + name;
    if (mkdir(directory.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + directory);
    }
    return directory;
}

// Takes its samples by value because it sorts them; the caller's vector keeps the order of
// measurement. No samples give 0.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // 21 samples give the one at index 10; 4 samples give the mean of those at 1 and 2.
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    // The empty case is tested first, as 0.0 / 0 would give NaN.
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

std::string quartiles(std::vector<double> values, int decimals) {
    if (values.empty()) {
        return "-";
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Picks samples by rank, without interpolating: 21 samples give those at indexes 5 and 15, and
    // a single one is printed as both ends. (3 * n) / 4 stays below n for any n above 0.
    return fixed(values[n / 4], decimals) + "-" + fixed(values[(3 * n) / 4], decimals);
}

double ms_between(Clock::time_point from, Clock::time_point to) {
    // A floating-point duration keeps the fraction of a millisecond, which a cast to whole
    // milliseconds would drop.
    return std::chrono::duration<double, std::milli>(to - from).count();
}

namespace {

std::string current_commit() {
    std::string output;
    const int status =
        run_to_end({"git", "-C", ZIB_SOURCE_DIR, "rev-parse", "--short", "HEAD"}, ".", output);
    output.erase(std::remove(output.begin(), output.end(), '\n'), output.end());
    // When git reports failure, the run goes on with this text in place of a hash.
    return status == 0 ? output : "an unknown commit";
}

// The verdict is the word given with --floor-screen; without one the table gets no row. A
// comparison that was not made shows "-", and any word other than the two known ones counts as a
// miss.
void floor_screen_row(Table& table, const std::string& verdict) {
    if (verdict.empty()) {
        return;
    }
    table.add({"the floor draws zibedit's menu screen", verdict, "-", "-", "same",
               verdict == "same"                 ? "yes"
               : verdict == "same (not checked)" ? "-"
                                                 : "NO"});
}

} // namespace

// Returns 2 for bad arguments and 1 when a figure throws. A row that misses its target leaves the
// status at 0.
int main(int argc, char** argv) {
    BenchConfig config;
    std::string floor_screen;
    std::string zibedit = ZIB_EDITOR; // --zibedit: another build of it, to hold against this one
    std::string only; // a comma-separated list of groups: start, loop, redraw, chooser, check,
                      // script, loader, typing, road
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            config.quick = true;
        } else if (std::strcmp(argv[i], "--record") == 0) {
            config.record = true;
        } else if (std::strcmp(argv[i], "--floor-screen") == 0 && i + 1 < argc) {
            floor_screen = argv[++i];
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is no number; the lower bound of 1 keeps at least one
            // sample a side.
            config.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--zibedit") == 0 && i + 1 < argc) {
            zibedit = argv[++i];
        } else {
            std::fprintf(stderr, "usage: zib_bench [--quick] [--record] [--floor-screen WORD] "
                                 "[--only GROUPS] [--rounds N] [--zibedit PROGRAM]\n");
            return 2;
        }
    }
    // Applied after all arguments are read, so --quick overrides --rounds whichever comes first.
    if (config.quick) {
        config.warmup = 0;
        config.rounds = 1;
    }
    config.zibedit = zibedit;
    config.floor = ZIB_FLOOR;
    config.road = ZIB_ROAD;
    config.kept_instructions = std::string(ZIB_SOURCE_DIR) + "/bench/instructions.txt";
    config.fixtures = std::string(ZIB_BENCH_DIR) + "/fixtures";
    config.work = std::string(ZIB_BENCH_DIR) + "/work-" + std::to_string(getpid());
    mkdir(config.fixtures.c_str(), 0755);
    std::error_code ignored;
    // A process id can come round again, and a directory left under the same name would make
    // fresh_directory fail.
    std::filesystem::remove_all(config.work, ignored);
    mkdir(config.work.c_str(), 0755);
    config.commit = current_commit();

    end_program_by_throwing();
    Table table;
    int exit_code = 0;
    // A throw skips the remaining groups and the closing note, but the rows already added are
    // still printed.
    try {
        floor_screen_row(table, floor_screen);
        const auto wanted = [&only](const char* group) {
            // Commas around both sides make whole names match: "loop,road" becomes ",loop,road,",
            // which holds ",road," but not ",loo,". A space after a comma would prevent a match.
            return only.empty() ||
                   ("," + only + ",").find("," + std::string(group) + ",") != std::string::npos;
        };
        if (wanted("start")) {
            terminal_figures(config, table);
        }
        if (wanted("loop")) {
            loop_figures(config, table);
        }
        if (wanted("redraw")) {
            redraw_figures(config, table);
        }
        if (wanted("chooser")) {
            chooser_figure(config, table);
        }
        // Uses the same large directory as the chooser, made by whichever of the two runs first.
        if (wanted("check")) {
            check_figure(config, table);
        }
        if (wanted("script")) {
            script_figure(config, table);
        }
        if (wanted("loader")) {
            loader_figures(config, table);
        }
        if (wanted("typing")) {
            typing_figure(config, table);
        }
        if (wanted("road")) {
            road_figures(config, table);
        }
        table.note(config.quick ? "quick: every measurement once, on small fixtures; the ratios "
                                  "mean nothing"
                                : "times are medians of " + std::to_string(config.rounds) +
                                      " interleaved runs after " + std::to_string(config.warmup) +
                                      " warm-up rounds; each ratio is ours / reference");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zib_bench: %s\n", e.what());
        exit_code = 1;
    }
    // Placed after the catch so that a failed run removes its work directory too; config.fixtures
    // stays for the next run.
    std::filesystem::remove_all(config.work, ignored);
    table.print();
    return exit_code;
}
