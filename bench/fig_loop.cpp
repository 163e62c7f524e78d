// The read loop on a real terminal: how often the program wakes while it waits at the menu with
// nothing to do, against the floor program; and what a resize to 100x30 sends, against one whole
// paint of the same screen at 80x25 (a continue has the program paint it whole again).

#include "bench.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

constexpr int IDLE_MS = 3000;
constexpr int QUICK_IDLE_MS = 300;
constexpr long MOST_WAKE_UPS = 2;
// A paint after a resize may send a few bytes more than one at the old size (the cursor placed
// anew); twice as many is a second paint.
constexpr double MOST_RESIZE_RATIO = 1.1;
constexpr int STEP_QUIET_MS = 100;
constexpr int PAINT_TRIES = 50;

// How often the process went to sleep of its own accord: every wake-up ends in one.
long voluntary_switches(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    long switches = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &switches) == 1) {
            break;
        }
    }
    std::fclose(f);
    if (switches < 0) {
        throw std::runtime_error(std::string("no voluntary_ctxt_switches in ") + path);
    }
    return switches;
}

// Both programs end on "4": zibedit's Return to ZIB, and any key for the floor.
long idle_wake_ups(const std::string& program, const std::string& directory, int idle_ms) {
    PtyRun run(program, directory);
    run.until_waiting(STEP_QUIET_MS);
    const long before = voluntary_switches(run.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(idle_ms));
    const long after = voluntary_switches(run.pid());
    run.send("4");
    run.until_exit();
    return after - before;
}

// What the program sends once something has made it paint, up to its next wait for a key.
std::size_t paint_bytes(PtyRun& run) {
    for (int i = 0; i < PAINT_TRIES; ++i) {
        const PtyStep step = run.until_waiting(STEP_QUIET_MS);
        if (!step.bytes.empty()) {
            return step.bytes.size();
        }
    }
    throw std::runtime_error("the program did not paint");
}

} // namespace

void loop_figures(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "loop");
    const int idle_ms = config.quick ? QUICK_IDLE_MS : IDLE_MS;
    const long ours = idle_wake_ups(config.zibedit, directory, idle_ms);
    const long floor = idle_wake_ups(config.floor, directory, idle_ms);
    table.add({"wake-ups, idle at the menu " + fixed(idle_ms / 1000.0, 1) + " s",
               std::to_string(ours), std::to_string(floor), "-",
               "<= " + std::to_string(MOST_WAKE_UPS), met_text(ours <= MOST_WAKE_UPS)});

    PtyRun run(config.zibedit, directory);
    run.until_waiting(STEP_QUIET_MS);
    kill(run.pid(), SIGCONT);
    const std::size_t whole = paint_bytes(run);
    run.resize(100, 30);
    const std::size_t resized = paint_bytes(run);
    run.send("4");
    run.until_exit();
    const auto ratio = static_cast<double>(resized) / static_cast<double>(whole);
    table.add({"bytes, resize to 100x30", std::to_string(resized), std::to_string(whole),
               ratio_text(static_cast<double>(resized), static_cast<double>(whole)),
               "<= " + fixed(MOST_RESIZE_RATIO, 2) + "x", met_text(ratio <= MOST_RESIZE_RATIO)});
    table.note("wake-ups: voluntary context switches while the program waits at the menu with "
               "nothing to do, against the floor program's; resize: the bytes of the paint after "
               "it, against a whole paint of the menu at 80x25 (after a SIGCONT)");
}
