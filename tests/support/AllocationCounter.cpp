/*
 * Counts heap allocations per thread by replacing glibc's malloc family with functions that bump a
 * thread-local counter while armed, then forward to glibc's __libc_ entry points. arm() zeroes and
 * arms the calling thread's counter, and disarm() stops it and returns the count, so other
 * threads' allocations never show. Under AddressSanitizer or ThreadSanitizer the replacements are
 * left out and isAvailable() returns false.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>

// The sanitizers bring allocators of their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KESTROVE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KESTROVE_COUNT_ALLOCATIONS 0
 #endif
#endif

#ifndef KESTROVE_COUNT_ALLOCATIONS
 #define KESTROVE_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocations = 0;

inline void count() noexcept
{
    if (armed)
        ++allocations;
}
} // namespace

namespace allocationcounter
{
bool isAvailable() noexcept { return KESTROVE_COUNT_ALLOCATIONS != 0; }

void arm() noexcept
{
    // Zeroed before arming, so no earlier allocation leaks into the count.
    allocations = 0;
    armed = true;
}

std::size_t disarm() noexcept
{
    armed = false;
    return allocations;
}
} // namespace allocationcounter

#if KESTROVE_COUNT_ALLOCATIONS
// glibc lets a program replace its allocator; these forward to glibc's own entry points.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    count();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    count();
    return __libc_calloc (n, size);
}

void* realloc (void* ptr, std::size_t size)
{
    count();
    return __libc_realloc (ptr, size);
}

// Frees are never counted: only allocating calls reach count().
void free (void* ptr)
{
    __libc_free (ptr);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Counted even when the alignment is then rejected.
    count();

    // On a 64-bit build, 12 fails the first test; 24 passes it, but 24 & 23 is 16, so it is not a
    // power of two.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}
#endif
