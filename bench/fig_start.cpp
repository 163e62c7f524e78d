// Start-up, CPU time, peak memory and the first screen's bytes: zibedit against the floor, each
// started on its own terminal, shown its menu, given one key and left to end.

#include "bench.hpp"

#include <algorithm>
#include <stdexcept>
#include <sys/wait.h>

namespace {

constexpr int START_ROUNDS_FACTOR = 10;

struct StartSample {
    double startup_ms = 0;
    double first_bytes = 0;
    double cpu_ms = 0;
    double rss_kib = 0;
    double faults = 0;
    long harness_kib = 0;
};

struct Series {
    std::vector<double> startup_ms, first_bytes, cpu_ms, rss_kib, faults;
    long harness_kib = 0;
    void add(const StartSample& s) {
        harness_kib = std::max(harness_kib, s.harness_kib);
        faults.push_back(s.faults);
        startup_ms.push_back(s.startup_ms);
        first_bytes.push_back(s.first_bytes);
        cpu_ms.push_back(s.cpu_ms);
        rss_kib.push_back(s.rss_kib);
    }
};

// Both programs end on "4": zibedit's Return to ZIB, and any key for the floor.
StartSample start_key_quit(const std::string& program, const std::string& directory) {
    PtyRun run(program, directory);
    const PtyStep first = run.until_waiting();
    run.send("4");
    const PtyEnd end = run.until_exit();
    if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
        throw std::runtime_error(program + " did not end cleanly");
    }
    if (end.peak_rss_kib <= run.anon_kib_at_fork()) {
        throw std::runtime_error("the harness's own memory hides the peak RSS of " + program);
    }
    return {ms_between(run.started(), first.last_byte),
            static_cast<double>(first.bytes.size()),
            end.cpu_ms,
            static_cast<double>(end.peak_rss_kib),
            static_cast<double>(end.minor_faults),
            run.anon_kib_at_fork()};
}

void ratio_row(Table& table, const std::string& figure, double ours, double floor, int decimals,
               double target) {
    table.add({figure, fixed(ours, decimals), fixed(floor, decimals), ratio_text(ours, floor),
               "<= " + fixed(target, 2) + "x", met_text(ours <= floor * target)});
}

} // namespace

void terminal_figures(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "start");
    // A start takes a few milliseconds and varies by a tenth from one to the next on a shared
    // machine: ten times the usual samples bring the error of the medians near one percent.
    BenchConfig starts = config;
    starts.rounds = config.quick ? 1 : config.rounds * START_ROUNDS_FACTOR;
    Series ours;
    Series floor;
    interleave(
        starts,
        [&](bool keep) {
            const StartSample s = start_key_quit(config.zibedit, directory);
            if (keep) {
                ours.add(s);
            }
        },
        [&](bool keep) {
            const StartSample s = start_key_quit(config.floor, directory);
            if (keep) {
                floor.add(s);
            }
        });
    ratio_row(table, "start-up: spawn to menu drawn (ms)", median(ours.startup_ms),
              median(floor.startup_ms), 2, 1.05);
    ratio_row(table, "CPU time: start, one key, quit (ms)", median(ours.cpu_ms),
              median(floor.cpu_ms), 2, 1.1);
    ratio_row(table, "peak RSS: start, one key, quit (KiB)", median(ours.rss_kib),
              median(floor.rss_kib), 0, 1.1);
    ratio_row(table, "bytes of the first screen", median(ours.first_bytes),
              median(floor.first_bytes), 0, 1.05);
    table.note("start-up, CPU time, peak RSS and first-screen bytes: medians of " +
               std::to_string(starts.rounds) + " interleaved runs of each");
    table.note("start-up, middle half of the samples: ours " + quartiles(ours.startup_ms, 2) +
               " ms, floor " + quartiles(floor.startup_ms, 2) + " ms; CPU time: ours " +
               quartiles(ours.cpu_ms, 2) + " ms, floor " + quartiles(floor.cpu_ms, 2) +
               " ms; peak RSS: ours " + quartiles(ours.rss_kib, 0) + " KiB, floor " +
               quartiles(floor.rss_kib, 0) + " KiB");
    table.note("peak RSS: the harness's own memory, which a child holds until it execs and the "
               "kernel counts in its peak, was at most " +
               std::to_string(std::max(ours.harness_kib, floor.harness_kib)) +
               " KiB, below every peak measured");
    table.note("page faults (median): ours " + fixed(median(ours.faults), 0) + ", floor " +
               fixed(median(floor.faults), 0));
}
