// Start-up, CPU time, resident memory and the first screen's bytes: zibedit against the floor,
// each started on its own terminal, shown its menu, given one key and left to end.

#include "bench.hpp"

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int START_ROUNDS_FACTOR = 10;
// Runs a side at one fixed layout: they give the same pages every time.
constexpr int FIXED_LAYOUT_ROUNDS = 3;

struct StartSample {
    double startup_ms = 0;
    double first_bytes = 0;
    double cpu_ms = 0;
    double rss_kib = 0;
    double title_hwm_kib = 0;
    double title_rollup_kib = 0;
    double faults = 0;
    long harness_kib = 0;
};

struct Series {
    std::vector<double> startup_ms, first_bytes, cpu_ms, rss_kib, title_hwm_kib, title_rollup_kib,
        faults;
    long harness_kib = 0;
    void add(const StartSample& s) {
        harness_kib = std::max(harness_kib, s.harness_kib);
        title_hwm_kib.push_back(s.title_hwm_kib);
        title_rollup_kib.push_back(s.title_rollup_kib);
        faults.push_back(s.faults);
        startup_ms.push_back(s.startup_ms);
        first_bytes.push_back(s.first_bytes);
        cpu_ms.push_back(s.cpu_ms);
        rss_kib.push_back(s.rss_kib);
    }
};

// Both programs end on "4": zibedit's Return to ZIB, and any key for the floor. The resident
// memory is read at the title screen, while the program waits for that key.
StartSample start_key_quit(const std::string& program, const std::string& directory,
                           Layout layout = Layout::random) {
    PtyRun run(program, directory, layout);
    const PtyStep first = run.until_waiting();
    const Resident title = run.resident();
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
            static_cast<double>(title.high_water_kib),
            static_cast<double>(title.rollup_kib),
            static_cast<double>(end.minor_faults),
            run.anon_kib_at_fork()};
}

void ratio_row(Table& table, const std::string& figure, double ours, double floor, int decimals,
               double target) {
    table.add({figure, fixed(ours, decimals), fixed(floor, decimals), ratio_text(ours, floor),
               "<= " + fixed(target, 2) + "x", met_text(ours <= floor * target)});
}

void read_through(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return; // a file mapped and since removed: nothing of it is read from the cache again
    }
    char buffer[1 << 16];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

// The kernel maps the pages around a faulting one only where they are already in the page cache,
// so a program's resident memory follows how much of its files is cached. Every file either
// program maps is read through first: both start from the same state, all of it cached.
void cache_mapped_files(const std::string& program, const std::string& directory) {
    PtyRun run(program, directory);
    run.until_waiting();
    for (const std::string& file : run.mapped_files()) {
        read_through(file);
    }
    run.send("4");
    run.until_exit();
}

} // namespace

void terminal_figures(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "start");
    // A start takes a few milliseconds and varies by a tenth from one to the next on a shared
    // machine: ten times the usual samples bring the error of the medians near one percent.
    BenchConfig starts = config;
    starts.rounds = config.quick ? 1 : config.rounds * START_ROUNDS_FACTOR;
    cache_mapped_files(config.zibedit, directory);
    cache_mapped_files(config.floor, directory);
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
              median(floor.startup_ms), 2, 1.1);
    ratio_row(table, "CPU time: start, one key, quit (ms)", median(ours.cpu_ms),
              median(floor.cpu_ms), 2, 1.1);
    Series ours_fixed;
    Series floor_fixed;
    for (int i = 0; i < (config.quick ? 1 : FIXED_LAYOUT_ROUNDS); ++i) {
        ours_fixed.add(start_key_quit(config.zibedit, directory, Layout::fixed));
        floor_fixed.add(start_key_quit(config.floor, directory, Layout::fixed));
    }
    table.add({"resident at the title screen (VmHWM, KiB, mean)",
               fixed(mean(ours.title_hwm_kib), 0), fixed(mean(floor.title_hwm_kib), 0),
               ratio_text(mean(ours.title_hwm_kib), mean(floor.title_hwm_kib)), "reported", "-"});
    ratio_row(table, "resident at the title, one fixed layout (VmHWM, KiB)",
              median(ours_fixed.title_hwm_kib), median(floor_fixed.title_hwm_kib), 0, 1.1);
    table.add({"peak RSS, start to end (ru_maxrss, KiB)", fixed(median(ours.rss_kib), 0),
               fixed(median(floor.rss_kib), 0),
               ratio_text(median(ours.rss_kib), median(floor.rss_kib)), "reported", "-"});
    ratio_row(table, "bytes of the first screen", median(ours.first_bytes),
              median(floor.first_bytes), 0, 1.0);
    table.note("start-up, CPU time, memory and first-screen bytes: medians of " +
               std::to_string(starts.rounds) + " interleaved runs of each, every file either " +
               "program maps read into the page cache first");
    table.note(
        "resident at the title screen: VmHWM of /proc/PID/status while the menu waits for "
        "its key (the pages counted in smaps_rollup then, mean: ours " +
        fixed(mean(ours.title_rollup_kib), 0) + " KiB, floor " +
        fixed(mean(floor.title_rollup_kib), 0) +
        " KiB). The kernel maps the cached pages around a fault in aligned windows, so where "
        "the randomised layout places each file moves a run's figure by a window or more: "
        "the mean of the runs is steady where their median jumps from one step to the "
        "next. Without the randomisation every run gives the same pages, of one layout "
        "only. ru_maxrss moves in steps of the kernel's batched counters: a second figure");
    table.note("start-up, middle half of the samples: ours " + quartiles(ours.startup_ms, 2) +
               " ms, floor " + quartiles(floor.startup_ms, 2) + " ms; CPU time: ours " +
               quartiles(ours.cpu_ms, 2) + " ms, floor " + quartiles(floor.cpu_ms, 2) +
               " ms; VmHWM: ours " + quartiles(ours.title_hwm_kib, 0) + " KiB, floor " +
               quartiles(floor.title_hwm_kib, 0) + " KiB; ru_maxrss: ours " +
               quartiles(ours.rss_kib, 0) + " KiB, floor " + quartiles(floor.rss_kib, 0) + " KiB");
    table.note("ru_maxrss: the harness's own memory, which a child holds until it execs and the "
               "kernel counts in that peak (not in VmHWM, which starts afresh at the exec), was "
               "at most " +
               std::to_string(std::max(ours.harness_kib, floor.harness_kib)) +
               " KiB, below every peak measured");
    table.note("page faults (median): ours " + fixed(median(ours.faults), 0) + ", floor " +
               fixed(median(floor.faults), 0));
}
