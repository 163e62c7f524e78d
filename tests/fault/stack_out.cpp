// A library to preload into zibedit for the crash tests: a chosen key, read from the terminal,
// runs the program's stack out, so that the tests see the fault handler give the terminal back
// from a stack with no room left. The real program is run, with nothing of the test in it.
//
// ZIB_STACK_OUT_KEY=C: the byte C read from a terminal (by any read(2) the program or ncurses
// makes) starts a recursion with no end, in the read itself, on the program's own stack.
// Without it, or on anything but a terminal, every read passes straight through.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The key as a byte, or -1 for none.
int chosen_key() {
    static const int key = [] {
        const char* setting = std::getenv("ZIB_STACK_OUT_KEY");
        return setting != nullptr && setting[0] != '\0' && setting[1] == '\0'
                   ? static_cast<unsigned char>(setting[0])
                   : -1;
    }();
    return key;
}

int run_stack_out(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) { // never: keeps the compiler from seeing an endless recursion
        return frame[0];
    }
    return run_stack_out(depth + 1) + frame[0];
}

} // namespace

extern "C" ssize_t read(int fd, void* data, std::size_t size) {
    static const auto next =
        reinterpret_cast<ssize_t (*)(int, void*, std::size_t)>(dlsym(RTLD_NEXT, "read"));
    const ssize_t got = next(fd, data, size);
    const int key = chosen_key();
    if (got > 0 && key >= 0 && std::memchr(data, key, static_cast<std::size_t>(got)) != nullptr &&
        isatty(fd) != 0) {
        return run_stack_out(0);
    }
    return got;
}
