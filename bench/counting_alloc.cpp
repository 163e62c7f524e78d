/*
 * Defines the malloc family for the whole program: each allocating call passes through note, which
 * adds to a shared counter while armed, and then goes on to glibc. Allocations can come from
 * several threads, so the flag and the counter are atomic. Frees are not counted.
 */
#include "counting_alloc.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>

// glibc's own allocator under its exported second names: the program's malloc goes there, and
// glibc's internal calls come here first because the program's definitions take precedence.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> count{0};

void note() {
    if (armed.load(std::memory_order_relaxed)) {
        count.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

void allocations_arm() {
    // Cleared before the flag goes up, so no allocation counted after arming is wiped out.
    count = 0;
    armed = true;
}

std::size_t allocations_disarm() {
    armed = false;
    return count;
}

extern "C" {

void* malloc(std::size_t size) {
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) {
    note();
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) {
    note();
    return __libc_realloc(p, size);
}

void free(void* p) {
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** p, std::size_t alignment, std::size_t size) {
    note();
    // A power of two shares no bit with the number below it: 24 & 23 is 16, so 24 is refused. With
    // 8-byte pointers 4 is refused too, by the last test.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* got = __libc_memalign(alignment, size);
    if (got == nullptr) {
        return ENOMEM;
    }
    *p = got;
    return 0;
}

} // extern "C"
