/*
 * Replaces the C allocation functions and mmap for the whole program. Each replacement asks
 * MustFail first, and either returns the failure itself or passes the request on to glibc or the
 * kernel. The settings and counts are atomics shared by all threads; only the Uncounted depth is
 * per thread.
 */
#include "FailingAllocation.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

// glibc's own entry points, which the replacements below fall back on.
extern "C" {
void* __libc_malloc(size_t bytes);
void* __libc_calloc(size_t count, size_t bytes);
void* __libc_realloc(void* memory, size_t bytes);
}

namespace orlenta::test {

namespace {

std::atomic<bool> armed{false};
std::atomic<bool> lastingFailure{false};
std::atomic<long> counted{0};
std::atomic<long> failAtCount{0};
std::atomic<long> failedCount{0};
std::atomic<size_t> smallestCounted{kLargeAllocation};
// A depth, not a flag, so that nested Uncounted objects work.
thread_local int uncountedDepth = 0;

bool MustFail(size_t bytes) {
    if (!armed.load(std::memory_order_acquire) || bytes < smallestCounted.load() || uncountedDepth > 0) return false;
    // fetch_add gives each request its own number, even across threads. With failAtCount 3,
    // requests 1 and 2 pass, 3 fails, and 4 onwards fail only if lasting; with 0, requests are
    // only counted.
    const long number = counted.fetch_add(1) + 1;
    const long at = failAtCount.load();
    if (at <= 0 || number < at || (number > at && !lastingFailure.load())) return false;
    failedCount.fetch_add(1);
    errno = ENOMEM;
    return true;
}

}  // namespace

void ArmAllocationFailure(long failAt, bool lasting, size_t smallest) {
    counted = 0;
    smallestCounted = smallest;
    failedCount = 0;
    failAtCount = failAt;
    lastingFailure = lasting;
    // Stored last: a thread that sees armed set also sees the settings above.
    armed.store(true, std::memory_order_release);
}

long DisarmAllocationFailure() {
    armed.store(false, std::memory_order_release);
    return counted.load();
}

long FailedAllocations() { return failedCount.load(); }

Uncounted::Uncounted() { ++uncountedDepth; }

Uncounted::~Uncounted() { --uncountedDepth; }

}  // namespace orlenta::test

using orlenta::test::MustFail;

extern "C" void* malloc(size_t bytes) { return MustFail(bytes) ? nullptr : __libc_malloc(bytes); }

extern "C" void* calloc(size_t count, size_t bytes) {
    size_t total = SIZE_MAX;
    // An overflowing product is not counted; glibc gets it to refuse.
    if (!__builtin_mul_overflow(count, bytes, &total) && MustFail(total)) return nullptr;
    return __libc_calloc(count, bytes);
}

extern "C" void* realloc(void* memory, size_t bytes) {
    // On failure the old block is untouched and still the caller's.
    return MustFail(bytes) ? nullptr : __libc_realloc(memory, bytes);
}

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int file, off_t offset) {
    if ((flags & MAP_ANONYMOUS) && MustFail(length)) return MAP_FAILED;
    // The system call directly, since calling mmap would come back here.
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, file, offset));
}
