// The program's own versions of the C++ runtime's throwing entry points: the global operator new
// and delete, and the functions its containers and strings call to throw (std::__throw_*). The
// runtime's versions throw std::bad_alloc, std::length_error and the like, and a static libstdc++
// links the whole exception runtime and the unwinder in for them: 35 KiB of text, some 30 KiB
// more resident at the title screen. The program is built without exceptions, so any such throw
// could only end in terminate: here the end is the same, the terminate handler's one line and
// SIGABRT, reached without the throw. Nothing the program does on its way calls them; the one
// string it builds is the message() of the file layer's error category, which nothing asks for.
//
// A definition in the program itself takes the place of a replaceable operator, and of the
// runtime's functions of the same names, at link time: the runtime's object that holds the
// throws is never linked, so this file must define every function that object does.

#include <cstdlib>
#include <new>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp): the
// runtime's names
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
} // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_exception() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_bad_alloc() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_bad_array_new_length() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_bad_cast() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_bad_typeid() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_logic_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_domain_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_invalid_argument(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_length_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_out_of_range(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_runtime_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_range_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_overflow_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __throw_underflow_error(const char*) {
    __gnu_cxx::__verbose_terminate_handler();
}
} // namespace std
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)

void* operator new(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        __gnu_cxx::__verbose_terminate_handler();
    }
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

// The exception runtime's own entry points, which the runtime's objects the program does link (the
// error categories and strings of <system_error>) name in the paths that throw or clean up
// after a throw. No throw exists, so none of them is ever called; defined here, they keep the
// exception runtime, its emergency buffer (set up by a constructor at every start) and the
// unwinder out of the link.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the runtime's names
extern "C" {
void* __cxa_allocate_exception(std::size_t) noexcept {
    __gnu_cxx::__verbose_terminate_handler();
}
void __cxa_free_exception(void*) noexcept {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) {
    __gnu_cxx::__verbose_terminate_handler();
}
void* __cxa_begin_catch(void*) noexcept {
    __gnu_cxx::__verbose_terminate_handler();
}
void __cxa_end_catch() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void __cxa_rethrow() {
    __gnu_cxx::__verbose_terminate_handler();
}
[[noreturn]] void _Unwind_Resume(void*) {
    __gnu_cxx::__verbose_terminate_handler();
}
int __gxx_personality_v0(int, int, unsigned long, void*, void*) {
    __gnu_cxx::__verbose_terminate_handler();
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
