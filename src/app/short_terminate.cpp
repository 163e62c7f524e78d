// The program's own terminate handler, in place of the C++ runtime's default one. That one names
// the active exception's type through the runtime's demangler, and a static libstdc++ links both
// in whole for the one moment a program is lost anyway. The program throws nothing, so terminate
// means a fault: one line on standard error, then abort, which the fault handler turns into the
// terminal given back and the end by SIGABRT.
//
// The runtime reaches its default handler by this name, so a definition in the program itself
// takes its place at link time and the demangler is never linked.

#include <cstdlib>
#include <unistd.h>

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the runtime's name
namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the runtime's name
[[noreturn]] void __verbose_terminate_handler();

[[noreturn]] void __verbose_terminate_handler() {
    static constexpr char TEXT[] = "zibedit: terminated\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, TEXT, sizeof TEXT - 1);
    std::abort();
}

} // namespace __gnu_cxx
