// A library to preload into zibedit that makes one step of one save go wrong, for the
// end-to-end fault tests. Only the save's temporary file (".zibedit-" and six characters), and
// the file named by ZIB_FAULT_FILE (a name without its directory) for a save in place, are
// touched; the terminal's writes and everything else pass straight through.
//
// ZIB_FAULT=CALL[@N]:WHAT, CALL one of write, fsync, rename (renameat, renameat2 too), fallocate,
// ftruncate, pread (a save in place reads the old text with it, just before its last look),
// striking at its Nth call on those files (the first without @N); WHAT one of
//   an errno name (ENOSPC, EIO, EACCES, EROFS, EDQUOT, EOPNOTSUPP): the call fails so. A write
//   first takes
//     half of what it is given, so the failure comes part way through the file;
//   pause: the call stops until a signal arrives (a write after taking half), then goes on;
//   pause-after (rename only): the rename is done, then the call stops in the same way.
// ZIB_FAULT=open:WHAT strikes at the first open for writing of the file named by ZIB_FAULT_FILE,
// as the save opens it again by its name where /proc is not there; WHAT as above, or
//   pause-around: the call stops before the open and again after it, making the mark each time
//     (remove it to wait for the second).
// The terminal's side: ZIB_FAULT=CALL[@N]:SEGV, CALL tputs or tiparm (the output library, as the
// program calls it), makes the Nth call fault by a real invalid access. While that call is cut
// short, another call into it waits for ever, as a call into a library that holds a lock of its
// own would: a fault handler that calls it again hangs.
// ZIB_FAULT_MARK=PATH: a file made when the fault strikes, for the test to wait on.
// ZIB_FAULT_RESUME=PATH, a FIFO: a pause waits for the test to open it for writing and close it,
// in place of a signal, for a program that has no handler a signal could wake it with.
// Each fault strikes once; later calls pass, so the save can be tried again.
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view TEMP_PREFIX = ".zibedit-";

enum class Call { None, Write, Fsync, Rename, Fallocate, Ftruncate, Tputs, Tiparm, Open, Pread };
enum class Action { Fail, Pause, PauseAfter, Segv, PauseAround };

struct Fault {
    Call call = Call::None;
    Action action = Action::Fail;
    int error = 0;
    bool struck = false;
    int calls_to_pass = 0;     // matching calls let through before the one that strikes
    bool half_written = false; // a failing write has taken its half
};

int errno_named(std::string_view name) {
    constexpr struct {
        std::string_view name;
        int value;
    } ERRORS[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES},
                  {"EROFS", EROFS},   {"EDQUOT", EDQUOT}, {"EOPNOTSUPP", EOPNOTSUPP}};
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
        std::string_view call = text.substr(0, colon);
        if (const auto at = call.find('@'); at != std::string_view::npos) {
            const std::string_view count = call.substr(at + 1);
            int n = 1;
            std::from_chars(count.data(), count.data() + count.size(), n);
            parsed.calls_to_pass = n - 1;
            call = call.substr(0, at);
        }
        const std::string_view what = colon == std::string_view::npos ? "" : text.substr(colon + 1);
        parsed.call = call == "write"       ? Call::Write
                      : call == "fsync"     ? Call::Fsync
                      : call == "rename"    ? Call::Rename
                      : call == "fallocate" ? Call::Fallocate
                      : call == "ftruncate" ? Call::Ftruncate
                      : call == "tputs"     ? Call::Tputs
                      : call == "tiparm"    ? Call::Tiparm
                      : call == "open"      ? Call::Open
                      : call == "pread"     ? Call::Pread
                                            : Call::None;
        if (what == "SEGV") {
            parsed.action = Action::Segv;
        } else if (what == "pause") {
            parsed.action = Action::Pause;
        } else if (what == "pause-after") {
            parsed.action = Action::PauseAfter;
        } else if (what == "pause-around") {
            parsed.action = Action::PauseAround;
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
    const std::string_view base = slash == nullptr ? path : slash + 1;
    const char* file = std::getenv("ZIB_FAULT_FILE");
    return base.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX || (file != nullptr && base == file);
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
    if (f.call != call || f.struck || !on_temp) {
        return false;
    }
    if (f.calls_to_pass > 0 && !f.half_written) {
        --f.calls_to_pass;
        return false;
    }
    return true;
}

void mark() {
    if (const char* path = std::getenv("ZIB_FAULT_MARK")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Makes the mark, then waits until the test has opened the FIFO for writing and closed it. The
// FIFO is open for reading before the mark shows, so the test's opening never waits, and fails
// rather than waits once this program has gone.
void stop_until_resumed(const char* fifo) {
    const int fd = open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    mark();
    if (fd < 0) {
        return;
    }
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) < 0 && errno != EINTR) {
            break;
        }
        if ((p.revents & POLLIN) != 0) {
            char byte = 0;
            while (read(fd, &byte, 1) > 0) {
            }
        } else if ((p.revents & (POLLHUP | POLLERR)) != 0) {
            break; // the writer came and went
        }
    }
    close(fd);
}

// Makes the mark, then waits for a signal: blocked first, so one sent the moment the mark shows
// cannot slip in before the wait. With ZIB_FAULT_RESUME, waits on that FIFO instead.
void stop_until_signalled() {
    if (const char* fifo = std::getenv("ZIB_FAULT_RESUME")) {
        stop_until_resumed(fifo);
        return;
    }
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

// A rename's fault, whichever call the save makes it with.
template <typename F> int rename_call(const char* from, F next) {
    Fault& f = fault();
    if (!strikes(Call::Rename, is_temp_name(from))) {
        return next();
    }
    f.struck = true;
    switch (f.action) {
    case Action::Pause:
    case Action::PauseAround: // open only: taken as pause here
        stop_until_signalled();
        return next();
    case Action::PauseAfter: {
        const int result = next();
        stop_until_signalled();
        return result;
    }
    case Action::Fail:
    case Action::Segv: // only on the terminal's side: never with Call::Rename
        break;
    }
    mark();
    errno = f.error;
    return -1;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return rename_call(from, [&] { return next(from, to); });
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return rename_call(from, [&] { return next(from_dir, from, to_dir, to); });
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned flags) {
    static const auto next =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return rename_call(from, [&] { return next(from_dir, from, to_dir, to, flags); });
}

// A fault that fails or stops a call taking a descriptor and a length.
template <typename F> int fd_call(Call call, F next, int fd, off_t a, off_t b, int mode) {
    Fault& f = fault();
    if (!strikes(call, f.call == call && is_temp_fd(fd))) {
        return next(fd, mode, a, b);
    }
    f.struck = true;
    if (f.action != Action::Fail) {
        stop_until_signalled();
        return next(fd, mode, a, b);
    }
    mark();
    errno = f.error;
    return -1;
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    static const auto next = real<int (*)(int, int, off_t, off_t)>("fallocate");
    return fd_call(Call::Fallocate, next, fd, offset, length, mode);
}

extern "C" int ftruncate(int fd, off_t length) {
    static const auto next = real<int (*)(int, off_t)>("ftruncate");
    return fd_call(
        Call::Ftruncate, [](int f, int, off_t size, off_t) { return next(f, size); }, fd, length, 0,
        0);
}

// A read at an offset: fails, or stops before it reads (so that what it reads is what the file
// holds once the test has changed it).
template <typename F> ssize_t pread_call(F next, int fd, void* data, std::size_t size, off_t at) {
    Fault& f = fault();
    if (!strikes(Call::Pread, f.call == Call::Pread && is_temp_fd(fd))) {
        return next(fd, data, size, at);
    }
    f.struck = true;
    if (f.action != Action::Fail) {
        stop_until_signalled();
        return next(fd, data, size, at);
    }
    mark();
    errno = f.error;
    return -1;
}

extern "C" ssize_t pread(int fd, void* data, std::size_t size, off_t at) {
    static const auto next = real<ssize_t (*)(int, void*, std::size_t, off_t)>("pread");
    return pread_call(next, fd, data, size, at);
}

extern "C" ssize_t pread64(int fd, void* data, std::size_t size, off_t at) {
    static const auto next = real<ssize_t (*)(int, void*, std::size_t, off_t)>("pread64");
    return pread_call(next, fd, data, size, at);
}

namespace {

// An open's fault: only an open for writing of the file ZIB_FAULT_FILE names.
template <typename F> int open_call(const char* path, int flags, F next) {
    Fault& f = fault();
    const char* file = std::getenv("ZIB_FAULT_FILE");
    const char* slash = std::strrchr(path, '/');
    const bool named =
        file != nullptr && std::strcmp(slash == nullptr ? path : slash + 1, file) == 0;
    if (!strikes(Call::Open, f.call == Call::Open && (flags & O_ACCMODE) != O_RDONLY && named)) {
        return next();
    }
    f.struck = true;
    switch (f.action) {
    case Action::Pause:
        stop_until_signalled();
        return next();
    case Action::PauseAround: {
        stop_until_signalled();
        const int result = next();
        stop_until_signalled();
        return result;
    }
    case Action::PauseAfter: {
        const int result = next();
        stop_until_signalled();
        return result;
    }
    case Action::Fail:
    case Action::Segv: // only on the terminal's side
        break;
    }
    mark();
    errno = f.error;
    return -1;
}

// Whether the call passes a mode: only one that may create a file does.
bool passes_mode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if (passes_mode(flags)) {
        std::va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return open_call(path, flags, [&] { return next(path, flags, mode); });
}

extern "C" int open64(const char* path, int flags, ...) {
    static const auto next = real<int (*)(const char*, int, ...)>("open64");
    mode_t mode = 0;
    if (passes_mode(flags)) {
        std::va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return open_call(path, flags, [&] { return next(path, flags, mode); });
}

namespace {

// A store to address 0: the sanitizers, which would stop it first, are kept out of it.
__attribute__((no_sanitize("address", "undefined"))) void store_nowhere() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Strikes at the chosen call of the output library: marks, then faults inside it for real.
// Called again before the cut-short call returned (which it never does), it waits for ever.
void output_call(Call call) {
    static volatile bool cut_short = false;
    while (cut_short) {
        pause();
    }
    if (fault().action != Action::Segv || !strikes(call, true)) {
        return;
    }
    fault().struck = true;
    mark();
    cut_short = true;
    store_nowhere();
}

} // namespace

extern "C" int tputs(const char* str, int affcnt, int (*put)(int)) {
    static const auto next = real<int (*)(const char*, int, int (*)(int))>("tputs");
    output_call(Call::Tputs);
    return next(str, affcnt, put);
}

namespace {

// As many parameters as the format names (%p1 to %p9), each a number or a string, none wider
// than a pointer, passed on as they came: tiparm itself reads no more than that.
int parameters_named(const char* format) {
    int count = 0;
    for (const char* p = std::strstr(format, "%p"); p != nullptr; p = std::strstr(p + 2, "%p")) {
        if (p[2] >= '1' && p[2] <= '9' && p[2] - '0' > count) {
            count = p[2] - '0';
        }
    }
    return count;
}

} // namespace

extern "C" char* tiparm(const char* format, ...) {
    static const auto next = real<char* (*)(const char*, ...)>("tiparm");
    output_call(Call::Tiparm);
    std::va_list args;
    va_start(args, format);
    long p[9] = {};
    const int count = parameters_named(format);
    for (int i = 0; i < count; ++i) {
        p[i] = va_arg(args, long);
    }
    va_end(args);
    return next(format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
}
