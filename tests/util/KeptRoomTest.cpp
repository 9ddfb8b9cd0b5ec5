// The room kept for the window's thread: the decision, on a table of address
// spaces written out, and the buffers of other threads refused under a real
// limit on the address space, in a child process that alone carries it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "common/ChildProcess.h"
#include "util/KeptRoom.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {
namespace {

constexpr uint64_t kMb = uint64_t{1} << 20;

struct RoomCase {
    const char* name;
    AddressSpace space;
    uint64_t bytes;
    uint64_t kept;
    bool allowed;
};

TEST(KeptRoomTest, ABufferIsAllowedOnlyWhenItLeavesTheKeptRoomBelowTheLimit) {
    const RoomCase cases[] = {
        {"no limit, however much is mapped", {kNoAddressLimit, 900'000 * kMb}, 500 * kMb, 32 * kMb, true},
        {"ample: 150 + 100 + 32 of 400", {400 * kMb, 150 * kMb}, 100 * kMb, 32 * kMb, true},
        {"exactly the limit: 150 + 100 + 32 of 282", {282 * kMb, 150 * kMb}, 100 * kMb, 32 * kMb, true},
        {"one byte into the kept room", {282 * kMb - 1, 150 * kMb}, 100 * kMb, 32 * kMb, false},
        {"tight: the buffer fits, the kept room not", {260 * kMb, 150 * kMb}, 100 * kMb, 32 * kMb, false},
        {"the same with no room kept", {260 * kMb, 150 * kMb}, 100 * kMb, 0, true},
        {"the buffer alone beyond the limit", {260 * kMb, 150 * kMb}, 111 * kMb, 0, false},
        {"exhausted: everything mapped", {400 * kMb, 400 * kMb}, 1, 0, false},
        {"more mapped than a lowered limit", {200 * kMb, 300 * kMb}, 1, 0, false},
        {"a request near 2^64 does not wrap", {400 * kMb, 150 * kMb}, UINT64_MAX - 100 * kMb, 32 * kMb, false},
        {"a kept room near 2^64 does not wrap", {400 * kMb, 150 * kMb}, 100 * kMb, UINT64_MAX - 100 * kMb, false},
    };
    for (const RoomCase& c : cases) EXPECT_EQ(LeavesRoom(c.space, c.bytes, c.kept), c.allowed) << c.name;
}

// Whether a zeroed buffer of Bytes could be had on the calling thread.
bool BufferTaken(size_t bytes) {
    try {
        const ZeroedBuffer<uint8_t> buffer(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Bits of the child's exit status, one per expectation that failed.
enum ChildFault {
    kNoLimit = 1,
    kOtherThreadTookTheRoom = 2,
    kOtherThreadRefusedASmallBuffer = 4,
    kKeepingThreadRefused = 8,
    kNoRoomKeptBeforeTheCall = 16,
};

// A limit of what is mapped now and 96 MB more, 48 of them kept for the
// main thread: a second thread gets 16 MB, not 64 (which the limit alone
// would allow), the main thread gets 64. The second thread starts before
// the limit is read, so that its stack counts.
int KeptRoomInChild() {
    int faults = 0;
    bool beforeKept = false, large = true, small = false;
    std::mutex lock;
    std::condition_variable turn;
    int step = 0;
    std::thread other([&] {
        std::unique_lock<std::mutex> held(lock);
        turn.wait(held, [&] { return step == 1; });
        beforeKept = BufferTaken(64 * kMb);
        step = 2;
        turn.notify_all();
        turn.wait(held, [&] { return step == 3; });
        large = BufferTaken(64 * kMb);
        small = BufferTaken(16 * kMb);
        step = 4;
        turn.notify_all();
    });
    const uint64_t used = test::ProcessStatusBytes("VmSize:");
    rlimit limit{used + 96 * kMb, used + 96 * kMb};
    if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0 || CurrentAddressSpace().limit != limit.rlim_cur)
        faults |= kNoLimit;
    const auto advance = [&](int to, int waitFor) {
        std::unique_lock<std::mutex> held(lock);
        step = to;
        turn.notify_all();
        turn.wait(held, [&] { return step == waitFor; });
    };
    advance(1, 2);
    KeepRoomForThisThread(48 * kMb);
    advance(3, 4);
    other.join();
    if (!beforeKept) faults |= kNoRoomKeptBeforeTheCall;
    if (large) faults |= kOtherThreadTookTheRoom;
    if (!small) faults |= kOtherThreadRefusedASmallBuffer;
    if (!BufferTaken(64 * kMb)) faults |= kKeepingThreadRefused;
    return faults;
}

TEST(KeptRoomTest, UnderARealLimitOtherThreadsLeaveTheRoomKeptForTheKeepingThread) {
    const int faults = test::RunInChild(KeptRoomInChild);
    ASSERT_TRUE(faults >= 0 && faults < 128) << "the child did not exit by itself: " << faults;
    EXPECT_FALSE(faults & kNoLimit) << "the child could not set its limit";
    EXPECT_FALSE(faults & kNoRoomKeptBeforeTheCall) << "64 MB refused before any room was kept";
    EXPECT_FALSE(faults & kOtherThreadTookTheRoom) << "another thread took 64 MB of the 96 left, 48 of them kept";
    EXPECT_FALSE(faults & kOtherThreadRefusedASmallBuffer) << "another thread was refused 16 MB of the 96 left";
    EXPECT_FALSE(faults & kKeepingThreadRefused) << "the keeping thread was refused its own room";
}

}  // namespace
}  // namespace orlenta
