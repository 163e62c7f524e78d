// zibedit --check over the chooser's large directory, every settings file read, against a plain
// readdir loop over the same directory: the check walks the directory once, as the chooser's
// search does, and reads each of the 70 lists it finds.

#include "bench.hpp"
#include "readdir_loop.hpp"

#include "check/check_command.hpp"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

void check_figure(const BenchConfig& config, Table& table) {
    const int entries = config.quick ? QUICK_ENTRIES : LARGE_ENTRIES;
    const std::string directory =
        large_directory(config.quick ? config.work : config.fixtures, entries);
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(directory.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + directory);
    }
    // The lists are empty: nothing to report, so the figure is the walk and the reads alone.
    std::FILE* out = std::fopen("/dev/null", "w");
    if (out == nullptr) {
        throw std::runtime_error("cannot open /dev/null");
    }
    std::vector<double> ours;
    std::vector<double> reference;
    int status = -1;
    std::size_t read = 0;
    interleave(
        config,
        [&](bool keep) {
            const Clock::time_point from = Clock::now();
            status = run_check({}, out, out);
            const double ms = ms_between(from, Clock::now());
            if (keep) {
                ours.push_back(ms);
            }
        },
        [&](bool keep) {
            const double ms = timed_readdir_loop_ms(".", read);
            if (keep) {
                reference.push_back(ms);
            }
        });
    std::fclose(out);
    if (status != 0 || read != static_cast<std::size_t>(entries) + 2) {
        throw std::runtime_error("the check's directory is not as made");
    }
    const double a = median(ours);
    const double b = median(reference);
    table.add({"check, " + std::to_string(entries) + " entries, " +
                   std::to_string(LARGE_DIRECTORY_MATCHING) + " lists read (ms)",
               fixed(a, 2), fixed(b, 2), ratio_text(a, b), "<= 1.10x", met_text(a <= b * 1.1)});
    if (chdir(previous) != 0) {
        throw std::runtime_error("cannot return to the working directory");
    }
}
