// What the room kept for the window's thread costs another thread: one check
// of a large buffer under a limit on the address space (a getrlimit call and
// a read of /proc/self/statm), against the same check with no room kept
// (the scoring tool's case). Multiply by the checked buffers of a picture
// (counted with strace: one open of /proc/self/statm each) for its cost.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <thread>

#include "util/KeptRoom.h"

namespace orlenta {
namespace {

// The benchmark's own thread must stay one that is checked.
void KeepRoomOnAnotherThread(uint64_t bytes) {
    std::thread([bytes] { KeepRoomForThisThread(bytes); }).join();
}

void BM_RoomCheckUnderALimit(benchmark::State& state) {
    rlimit saved{};
    ::getrlimit(RLIMIT_AS, &saved);
    // Far above anything the benchmark maps, but a limit: the check reads.
    rlimit lowered = saved;
    lowered.rlim_cur = lowered.rlim_max == RLIM_INFINITY ? rlim_t{1} << 46 : lowered.rlim_max;
    ::setrlimit(RLIMIT_AS, &lowered);
    // The keeping thread is another one; this thread is checked.
    KeepRoomOnAnotherThread(uint64_t{32} << 20);
    for (auto _ : state) CheckRoomFor(size_t{64} << 20);
    KeepRoomOnAnotherThread(0);
    ::setrlimit(RLIMIT_AS, &saved);
}
BENCHMARK(BM_RoomCheckUnderALimit);

void BM_RoomCheckWithNoRoomKept(benchmark::State& state) {
    KeepRoomOnAnotherThread(0);
    for (auto _ : state) CheckRoomFor(size_t{64} << 20);
}
BENCHMARK(BM_RoomCheckWithNoRoomKept);

}  // namespace
}  // namespace orlenta
