// Splitting work between threads: every item exactly once, chunks handed
// out from the top, failures passed back; and the gate that lets work follow
// rows still being made.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/ThreadState.h"
#include "util/Parallel.h"
#include "util/RowGate.h"

namespace orlenta {
namespace {

// Tells when a helper thread of ParallelRanges has ended: by then it has
// left the work and ParallelChunks has seen its failure. A thread that
// touches Mark() signals Ended at its exit.
struct ThreadEnd {
    std::mutex lock;
    std::condition_variable changed;
    int ended = 0;

    void Wait(int count) {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return ended >= count; });
    }
};

ThreadEnd* watchedEnd = nullptr;

struct EndSignal {
    ~EndSignal() {
        std::lock_guard hold(watchedEnd->lock);
        ++watchedEnd->ended;
        watchedEnd->changed.notify_all();
    }
};

void MarkThreadEnd() { thread_local EndSignal signal; }

TEST(ParallelChunksTest, EveryItemOnceInChunksOfTheGivenLength) {
    struct Case {
        int count, threads, chunk;
    };
    for (const Case c : {Case{0, 3, 4}, Case{1, 3, 4}, Case{10, 1, 3}, Case{10, 3, 3}, Case{97, 4, 8}, Case{5, 8, 100},
                         Case{12, 0, 0}}) {
        std::vector<std::atomic<int>> seen(static_cast<size_t>(c.count));
        std::mutex lock;
        std::vector<std::pair<int, int>> ranges;
        ParallelChunks(c.count, c.threads, c.chunk, [&](int first, int last) {
            for (int i = first; i < last; ++i) ++seen[static_cast<size_t>(i)];
            std::lock_guard hold(lock);
            ranges.emplace_back(first, last);
        });
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1) << c.count << " item " << i;
        const int chunk = std::max(c.chunk, 1);
        for (auto [first, last] : ranges) {
            EXPECT_EQ(first % chunk, 0);
            EXPECT_EQ(last, std::min(first + chunk, c.count));
        }
    }
}

// A thread that waits for its chunk's rows must not hold back the chunks
// above it: they are handed out first.
TEST(ParallelChunksTest, ChunksGoOutFromTheTop) {
    std::vector<int> order;
    std::mutex lock;
    ParallelChunks(40, 1, 5, [&](int first, int) {
        std::lock_guard hold(lock);
        order.push_back(first);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35}));
}

TEST(ParallelChunksTest, AFailureComesBackAndStopsTheHandingOut) {
    // One thread: nothing after the failing chunk starts.
    int started = 0;
    EXPECT_THROW(ParallelChunks(1000, 1, 1,
                                [&](int first, int) {
                                    ++started;
                                    if (first == 3) throw std::runtime_error("chunk 3");
                                }),
                 std::runtime_error);
    EXPECT_EQ(started, 4);
    // Two threads: the other one finishes the chunk it has and takes no
    // more once the failure is in. The helper thread fails in its third
    // chunk; the calling thread holds its first chunk until the helper has
    // ended, so every other chunk is the helper's and nothing can start
    // after the failure.
    ThreadEnd end;
    watchedEnd = &end;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable callerIn;
    bool callerBegan = false;
    std::atomic<int> begun{0}, helperChunks{0};
    EXPECT_THROW(ParallelChunks(1000, 2, 1,
                                [&](int, int) {
                                    ++begun;
                                    if (std::this_thread::get_id() == caller) {
                                        {
                                            std::lock_guard hold(lock);
                                            callerBegan = true;
                                        }
                                        callerIn.notify_all();
                                        end.Wait(1);
                                        return;
                                    }
                                    MarkThreadEnd();
                                    {
                                        std::unique_lock hold(lock);
                                        callerIn.wait(hold, [&] { return callerBegan; });
                                    }
                                    if (++helperChunks == 3) throw std::runtime_error("the helper's third chunk");
                                }),
                 std::runtime_error);
    EXPECT_EQ(begun.load(), 4);
    watchedEnd = nullptr;
}

// Late threads take no chunk until they are let in, and then share the rest;
// a failure while they wait ends the work like a failure of a chunk.
TEST(ParallelChunksTest, LateThreadsJoinOnlyOnceLetIn) {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::set<std::thread::id> beforeOpen;
    std::vector<std::atomic<int>> seen(60);
    ParallelChunks(
        60, 1, 1,
        [&](int first, int) {
            ++seen[static_cast<size_t>(first)];
            std::lock_guard hold(lock);
            if (!open) beforeOpen.insert(std::this_thread::get_id());
            if (first == 20) {
                open = true;
                opened.notify_all();
            }
        },
        2,
        [&] {
            std::unique_lock hold(lock);
            opened.wait(hold, [&] { return open; });
        });
    EXPECT_EQ(beforeOpen.size(), 1u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1) << "chunk " << i;

    // The late thread fails while it waits. The early one holds its first
    // chunk until then: until the late thread, when it is the helper, has
    // ended (and so its failure is in); the calling thread, when late,
    // cannot be seen to end, and that rarer order is tried again.
    bool helperWasLate = false;
    for (int attempt = 0; attempt < 20 && !helperWasLate; ++attempt) {
        ThreadEnd end;
        watchedEnd = &end;
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex lateLock;
        std::condition_variable lateFailed;
        bool callerLate = false;
        std::atomic<int> begun{0};
        EXPECT_THROW(ParallelChunks(
                         1000, 1, 1,
                         [&](int, int) {
                             if (++begun > 1) return;
                             if (std::this_thread::get_id() == caller) {
                                 end.Wait(1);
                                 return;
                             }
                             std::unique_lock hold(lateLock);
                             lateFailed.wait(hold, [&] { return callerLate; });
                         },
                         1,
                         [&] {
                             if (std::this_thread::get_id() != caller) {
                                 MarkThreadEnd();
                                 throw std::runtime_error("the rows stopped coming");
                             }
                             {
                                 std::lock_guard hold(lateLock);
                                 callerLate = true;
                             }
                             lateFailed.notify_all();
                             throw std::runtime_error("the rows stopped coming");
                         }),
                     std::runtime_error);
        watchedEnd = nullptr;
        if (callerLate) continue;
        helperWasLate = true;
        EXPECT_EQ(begun.load(), 1);
    }
    EXPECT_TRUE(helperWasLate) << "the calling thread came late in every attempt";
}

// Work started aside runs, and a failure in it ends neither the program nor
// the caller: the thread that needs the result meets the failure itself.
TEST(StartAsideTest, TheWorkRunsAndItsFailureIsDropped) {
    std::atomic<int> ran{0};
    {
        const std::jthread aside = StartAside([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 1);
    {
        const std::jthread failing = StartAside([&] {
            ++ran;
            throw std::runtime_error("no memory for the table");
        });
    }
    EXPECT_EQ(ran.load(), 2);
}

TEST(RowGateTest, WaitersSeePublishedRowsAndAreReleasedByTheClose) {
    RowGate gate;
    EXPECT_TRUE(gate.WaitFor(0));
    gate.Publish(16);
    gate.Publish(8);  // counts only rise
    EXPECT_TRUE(gate.WaitFor(16));

    std::atomic<int> answers{0};
    std::atomic<bool> got32{false}, got64{true};
    std::thread a([&] {
        got32 = gate.WaitFor(32);
        ++answers;
    });
    std::promise<pid_t> bId;
    std::thread b([&] {
        bId.set_value(test::OwnThreadId());
        got64 = gate.WaitFor(64);
        ++answers;
    });
    gate.Publish(40);
    a.join();
    EXPECT_TRUE(got32);
    EXPECT_TRUE(test::WaitUntilBlocked(bId.get_future().get()));
    EXPECT_EQ(answers.load(), 1);  // 64 rows are not there yet
    gate.Close();
    b.join();
    EXPECT_FALSE(got64);
    EXPECT_TRUE(gate.WaitFor(40));
    EXPECT_THROW(gate.Require(41), RowsAbandoned);
}

// The rows that may go are those every reader is past: the slowest reader
// holds them, a release never lowers a reader's mark, and a reader that
// leaves (whichever way) holds nothing.
TEST(RowGateTest, RowsGoOnlyOnceTheSlowestReaderIsPastThem) {
    RowGate gate;
    EXPECT_EQ(gate.Released(), RowGate::kAllRows) << "without readers every row may go";
    const int fast = gate.AddReader(), slow = gate.AddReader();
    EXPECT_EQ(gate.Released(), 0);
    gate.Release(fast, 500);
    gate.Release(slow, 60);
    EXPECT_EQ(gate.Released(), 60);
    gate.Release(slow, 40);
    EXPECT_EQ(gate.Released(), 60);
    gate.Release(slow, 100);
    EXPECT_EQ(gate.Released(), 100);
    {
        RowReader leaving(&gate);
        EXPECT_EQ(gate.Released(), 0);
        leaving.Release(30);
        EXPECT_EQ(gate.Released(), 30);
    }
    EXPECT_EQ(gate.Released(), 100);
    gate.Release(slow, RowGate::kAllRows);
    EXPECT_EQ(gate.Released(), 500);
    gate.Release(fast, RowGate::kAllRows);
    EXPECT_EQ(gate.Released(), RowGate::kAllRows);
}

}  // namespace
}  // namespace orlenta
