#pragma once
// Lack of memory on demand, for this test program only: while armed, every
// large allocation (malloc, calloc, realloc, and so every operator new, and
// every anonymous mapping, of at least kLargeAllocation bytes) is counted,
// on every thread, and the one numbered FailAt (from 1) fails as the system
// fails it: a null pointer or MAP_FAILED with ENOMEM. With Lasting, every
// large one after it fails too, as under a process limit. Smallest: the
// size from which an allocation counts (1: every one).
#include <cstddef>

namespace orlenta::test {

inline constexpr size_t kLargeAllocation = size_t{4} << 10;

void ArmAllocationFailure(long failAt, bool lasting = false, size_t smallest = kLargeAllocation);
// Stops counting and failing; how many large allocations were counted.
long DisarmAllocationFailure();
// How many allocations failed since the last arming.
long FailedAllocations();

// While one lives, the allocations of its thread are neither counted nor
// failed: a test keeps its own work, and the work it stands in for, out of
// the count.
class Uncounted {
public:
    Uncounted();
    ~Uncounted();
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;
};

}  // namespace orlenta::test
