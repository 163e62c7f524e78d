// A library to preload into zibedit that makes one step of one save go wrong, for the
// end-to-end fault tests. Only the save's temporary file (".zibedit-" and six characters) is
// touched; the terminal's writes and everything else pass straight through.
//
// ZIB_FAULT=CALL:WHAT, CALL one of write, fsync, rename; WHAT one of
//   an errno name (ENOSPC, EIO, EACCES, EROFS, EDQUOT): the call fails so. A write first takes
//     half of what it is given, so the failure comes part way through the file;
//   pause: the call stops until a signal arrives (a write after taking half), then goes on;
//   pause-after (rename only): the rename is done, then the call stops in the same way.
// ZIB_FAULT_MARK=PATH: a file made when the fault strikes, for the test to wait on.
// Each fault strikes once; later calls pass, so the save can be tried again.
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view TEMP_PREFIX = ".zibedit-";

enum class Call { None, Write, Fsync, Rename };
enum class Action { Fail, Pause, PauseAfter };

struct Fault {
    Call call = Call::None;
    Action action = Action::Fail;
    int error = 0;
    bool struck = false;
    bool half_written = false; // a failing write has taken its half
};

int errno_named(std::string_view name) {
    constexpr struct {
        std::string_view name;
        int value;
    } ERRORS[] = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}, {"EROFS", EROFS}, {"EDQUOT", EDQUOT}};
    for (const auto& e : ERRORS) {
        if (e.name == name) {
            return e.value;
        }
    }
    return 0;
}

Fault& fault() {
    static Fault f = [] {
        Fault parsed;
        const char* setting = std::getenv("ZIB_FAULT");
        if (setting == nullptr) {
            return parsed;
        }
        const std::string_view text = setting;
        const auto colon = text.find(':');
        const std::string_view call = text.substr(0, colon);
        const std::string_view what = colon == std::string_view::npos ? "" : text.substr(colon + 1);
        parsed.call = call == "write"    ? Call::Write
                      : call == "fsync"  ? Call::Fsync
                      : call == "rename" ? Call::Rename
                                         : Call::None;
        if (what == "pause") {
            parsed.action = Action::Pause;
        } else if (what == "pause-after") {
            parsed.action = Action::PauseAfter;
        } else {
            parsed.error = errno_named(what);
            if (parsed.error == 0) {
                parsed.call = Call::None; // an unknown name: no fault rather than a wrong one
            }
        }
        return parsed;
    }();
    return f;
}

bool is_temp_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::string_view(slash == nullptr ? path : slash + 1).substr(0, TEMP_PREFIX.size()) ==
           TEMP_PREFIX;
}

bool is_temp_fd(int fd) {
    char link[64] = "/proc/self/fd/";
    const std::size_t start = std::strlen(link);
    *std::to_chars(link + start, link + sizeof link - 1, fd).ptr = '\0';
    char path[4096];
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    return is_temp_name(path);
}

// True when this call is the one to go wrong.
bool strikes(Call call, bool on_temp) {
    Fault& f = fault();
    return f.call == call && !f.struck && on_temp;
}

void mark() {
    if (const char* path = std::getenv("ZIB_FAULT_MARK")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Makes the mark, then waits for a signal: blocked first, so one sent the moment the mark shows
// cannot slip in before the wait.
void stop_until_signalled() {
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    mark();
    sigsuspend(&old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, std::size_t)>("write");
    Fault& f = fault();
    if (!strikes(Call::Write, f.call == Call::Write && is_temp_fd(fd))) {
        return next(fd, data, size);
    }
    if (f.action == Action::Fail && f.half_written) {
        f.struck = true;
        mark();
        errno = f.error;
        return -1;
    }
    const ssize_t wrote = next(fd, data, size > 1 ? size / 2 : size);
    if (f.action == Action::Fail) {
        f.half_written = true;
    } else {
        f.struck = true;
        stop_until_signalled();
    }
    return wrote;
}

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    Fault& f = fault();
    if (!strikes(Call::Fsync, f.call == Call::Fsync && is_temp_fd(fd))) {
        return next(fd);
    }
    f.struck = true;
    if (f.action != Action::Fail) {
        stop_until_signalled();
        return next(fd);
    }
    mark();
    errno = f.error;
    return -1;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    Fault& f = fault();
    if (!strikes(Call::Rename, is_temp_name(from))) {
        return next(from, to);
    }
    f.struck = true;
    switch (f.action) {
    case Action::Pause:
        stop_until_signalled();
        return next(from, to);
    case Action::PauseAfter: {
        const int result = next(from, to);
        stop_until_signalled();
        return result;
    }
    case Action::Fail:
        break;
    }
    mark();
    errno = f.error;
    return -1;
}
