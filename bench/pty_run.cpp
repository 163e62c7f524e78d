/*
 * Starts a program on the slave side of a new pseudo-terminal, types to it through the master
 * side, and measures it through /proc and wait4. The constructor forks the child; a caller then
 * alternates until_waiting, which drains output until the child blocks for input, with send, and
 * finishes with until_exit, which reaps the child and returns its usage. The /proc readers need
 * pid_ to name a live child, so they belong before until_exit. Failures surface as runtime_error,
 * except inside the forked child, which can only report through its exit status.
 */
#include "pty_run.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A program that neither writes nor waits for this long is taken as broken.
constexpr int STUCK_MS = 10000;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

double to_ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// The value of the line "key: N kB" of a /proc file, or -1.
long proc_kib(const std::string& path, const char* key) {
    FILE* f = std::fopen(path.c_str(), "r");
    long kib = -1;
    // The colon ends the key, so "Rss" cannot match a line "RssAnon: 12 kB"; the space after it
    // matches whatever tabs or blanks pad the number.
    const std::string format = std::string(key) + ": %ld";
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        if (std::sscanf(line, format.c_str(), &kib) == 1) {
            break;
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return kib;
}

// RssAnon of this process.
long own_anon_kib() {
    return std::max(0L, proc_kib("/proc/self/status", "RssAnon"));
}

} // namespace

PtyRun::PtyRun(const std::string& program, const std::string& directory, Layout layout)
    : PtyRun(std::vector<std::string>{program}, directory, layout) {}

PtyRun::PtyRun(const std::vector<std::string>& argv, const std::string& directory, Layout layout) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // O_NOCTTY keeps the harness from taking this as its own controlling terminal; O_CLOEXEC keeps
    // the master out of the program started below.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        fail("posix_openpt");
    }
    const winsize size{25, 80, 0, 0};
    // Set before the fork, so the program finds 25 rows and 80 columns at its first query.
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        fail("TIOCSWINSZ");
    }
    const std::string slave = ptsname(master_);
    // Read before the clock starts, so that the /proc access is not counted in the start-up time.
    anon_kib_at_fork_ = own_anon_kib();
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        // The child: a session of its own with the pseudo-terminal as its controlling terminal.
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || chdir(directory.c_str()) != 0) {
            // _exit, not exit: the child must not flush stdio buffers or run exit handlers copied
            // from the harness.
            _exit(126);
        }
        dup2(fd, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        if (fd > 2) {
            close(fd);
        }
        char term[] = "TERM=xterm-256color";
        char lang[] = "LANG=C.UTF-8";
        char* env[] = {term, lang, nullptr};
        if (layout == Layout::fixed) {
            // Takes effect at the execve below, which lays out the new image, and leaves the
            // harness's own layout alone.
            personality(ADDR_NO_RANDOMIZE);
        }
        // No PATH search, and chdir has already happened: a relative args[0] is resolved from
        // directory. The environment is only the two variables above.
        execve(args[0], args.data(), env);
        _exit(127);
    }
}

PtyRun::~PtyRun() {
    // until_exit sets pid_ to -1 once it has reaped the child, so a number the kernel may have
    // reused is never killed here.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

// Blocked in a read, poll or select: for these programs, waiting for the keyboard. The kernel
// tells which system call a blocked process is in; a running one shows "running".
bool PtyRun::waiting_for_input() const {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid_));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        return false;
    }
    long number = -1;
    const bool got = std::fscanf(f, "%ld", &number) == 1;
    std::fclose(f);
    // System call numbers of x86-64; another architecture numbers them differently.
    constexpr long READ = 0, POLL = 7, SELECT = 23, PSELECT6 = 270, PPOLL = 271;
    return got && (number == READ || number == POLL || number == SELECT || number == PSELECT6 ||
                   number == PPOLL);
}

// Output is drained first and the process state is looked at only after quiet_ms of silence.
// last_byte keeps the time of the final read, so that silence does not enter a measured time.
// Silence adds up only while the program is not waiting: at 10 ms a poll, the 1001st in a row
// makes 10010, above STUCK_MS, and throws.
PtyStep PtyRun::until_waiting(int quiet_ms) {
    PtyStep step;
    int silent_ms = 0;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, quiet_ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            silent_ms += quiet_ms;
            if (waiting_for_input()) {
                return step;
            }
            if (silent_ms > STUCK_MS) {
                throw std::runtime_error("the program neither writes nor waits");
            }
            continue;
        }
        char buffer[65536];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) {
            throw std::runtime_error("the program ended while it was expected to wait");
        }
        step.last_byte = Clock::now();
        step.bytes.append(buffer, static_cast<std::size_t>(got));
        silent_ms = 0;
    }
}

void PtyRun::send(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        fail("write to the terminal");
    }
}

// The terminal is drained before wait4, because a program blocked on writing to a full terminal
// would never exit. STUCK_MS bounds each silence, not the whole wait.
PtyEnd PtyRun::until_exit() {
    PtyEnd end;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, STUCK_MS);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            throw std::runtime_error("the program did not end");
        }
        char buffer[65536];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // EIO: the last descriptor of the terminal's other side is closed
        }
        end.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    rusage usage{};
    if (wait4(pid_, &end.status, 0, &usage) != pid_) {
        fail("wait4");
    }
    pid_ = -1;
    end.cpu_ms = to_ms(usage.ru_utime) + to_ms(usage.ru_stime);
    end.minor_faults = usage.ru_minflt;
    end.peak_rss_kib = usage.ru_maxrss;
    return end;
}

void PtyRun::signal(int sig) {
    if (kill(pid_, sig) != 0) {
        fail("kill");
    }
}

Resident PtyRun::resident() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    // Three separate reads of /proc, so the figures belong together only while the program sits
    // still, as it does after until_waiting.
    Resident r{proc_kib(proc + "/status", "VmHWM"), proc_kib(proc + "/status", "VmRSS"),
               proc_kib(proc + "/smaps_rollup", "Rss")};
    if (r.high_water_kib < 0 || r.now_kib < 0 || r.rollup_kib < 0) {
        throw std::runtime_error("cannot read the resident memory of " + proc);
    }
    return r;
}

std::vector<std::string> PtyRun::mapped_files() const {
    std::vector<std::string> files;
    FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/maps").c_str(), "r");
    char line[4096];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        // The columns before the path hold no slash, so the first one starts the path. A file has
        // a line for each of its segments, hence the search for duplicates below.
        const char* path = std::strchr(line, '/');
        if (path == nullptr) {
            continue; // anonymous memory, the heap, the stack, the vDSO
        }
        std::string name(path);
        name.erase(name.find_last_not_of('\n') + 1);
        if (std::find(files.begin(), files.end(), name) == files.end()) {
            files.push_back(name);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return files;
}
