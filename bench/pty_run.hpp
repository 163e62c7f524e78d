// A program run on a pseudo-terminal of its own, 80x25, TERM=xterm-256color, LANG=C.UTF-8: the
// bytes it writes, when it writes them, and what wait4 says about it at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

using Clock = std::chrono::steady_clock;

// What the program wrote from one key (or from its start) until it waited for the next one.
struct PtyStep {
    std::string bytes;
    Clock::time_point last_byte{}; // when the last of them arrived
};

struct PtyEnd {
    int status = -1;   // as waitpid reports it
    double cpu_ms = 0; // user + system
    long minor_faults = 0;
    long peak_rss_kib = 0; // ru_maxrss
    std::string bytes;     // written after the last key, up to the exit
};

// The resident memory of a running process, in KiB, as the kernel counts it at the moment read.
struct Resident {
    long high_water_kib = 0; // VmHWM of /proc/PID/status: the most it has held so far
    long now_kib = 0;        // VmRSS
    long rollup_kib = 0;     // Rss of /proc/PID/smaps_rollup: the pages themselves, counted
};

// Where the program and its libraries are placed: anywhere, as every run of a program is (address
// space layout randomisation), or at the same addresses every time.
enum class Layout { random, fixed };

class PtyRun {
  public:
    // Starts program (no arguments) in directory. The time just before the fork is started().
    PtyRun(const std::string& program, const std::string& directory,
           Layout layout = Layout::random);
    // The same with arguments: argv[0] is the program's path.
    PtyRun(const std::vector<std::string>& argv, const std::string& directory,
           Layout layout = Layout::random);
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    Clock::time_point started() const { return started_; }
    // The forked child holds a copy of this process's anonymous memory until it execs, and the
    // kernel counts that towards the child's peak RSS: a peak below this says nothing.
    long anon_kib_at_fork() const { return anon_kib_at_fork_; }

    // Collects output until the program waits for a key: no byte for quiet_ms, and the process
    // blocked in a read, poll or select. The default is short, for timing many starts; a longer
    // one leaves a loaded machine more time to pass the last bytes on.
    PtyStep until_waiting(int quiet_ms = 10);
    void send(std::string_view keys);
    // Collects output until the program has exited and reaped it.
    PtyEnd until_exit();
    void signal(int sig);

    Resident resident() const;
    // Every file the program has mapped (itself, its libraries, the locale archive).
    std::vector<std::string> mapped_files() const;

  private:
    bool waiting_for_input() const;

    pid_t pid_ = -1;
    int master_ = -1;
    Clock::time_point started_;
    long anon_kib_at_fork_ = 0;
};
