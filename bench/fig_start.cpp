// Start-up, CPU time, peak memory and the first screen's bytes: zibedit against the floor, each
// started on its own terminal, shown its menu, given one key and left to end.

#include "bench.hpp"

#include <stdexcept>
#include <sys/wait.h>

namespace {

struct StartSample {
    double startup_ms = 0;
    double first_bytes = 0;
    double cpu_ms = 0;
    double rss_kib = 0;
};

struct Series {
    std::vector<double> startup_ms, first_bytes, cpu_ms, rss_kib;
    void add(const StartSample& s) {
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
    return {ms_between(run.started(), first.last_byte), static_cast<double>(first.bytes.size()),
            end.cpu_ms, static_cast<double>(end.peak_rss_kib)};
}

void ratio_row(Table& table, const std::string& figure, double ours, double floor, int decimals,
               double target) {
    table.add({figure, fixed(ours, decimals), fixed(floor, decimals), ratio_text(ours, floor),
               "<= " + fixed(target, 2) + "x", met_text(ours <= floor * target)});
}

} // namespace

void terminal_figures(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "start");
    Series ours;
    Series floor;
    interleave(
        config,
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
}
