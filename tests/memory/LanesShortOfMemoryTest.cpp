// The window's worker with two lanes, short of memory in its own rounds
// (taking a picture, passing its turn, posting its result, starting the
// second lane), not in the analysis: every allocation of those rounds in
// turn fails. Whichever it is, the run ends, every picture gets exactly one
// result, the picture whose analysis ran short is reported so, and the
// others are shown.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <thread>

#include "FailingAllocation.h"
#include "Patience.h"
#include "batch/BatchQueue.h"
#include "batch/PictSt.h"

namespace orlenta {
namespace {

using test::ArmAllocationFailure;
using test::DisarmAllocationFailure;
using test::EndHung;
using test::kPatienceMs;
using test::Uncounted;

const char* const kNames[] = {"a.jpg", "b-short.jpg", "c.jpg", "d.jpg"};
constexpr int kPictures = 4;

struct Results {
    std::map<int, int> shown;
    std::map<int, QString> failed;
    int Count() const {
        int count = 0;
        for (const auto& [index, times] : shown) count += times;
        return count + static_cast<int>(failed.size());
    }
};

int ThreadCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// A thread of the run before lets go of its last things (glib's among them)
// after the run has been seen to end: it must be gone before the next run
// counts allocations, or they would fail for it.
void WaitForThreadsToEnd(int count) {
    for (int tries = 0; ThreadCount() > count; ++tries) {
        if (tries > 1'000'000) EndHung("the end of the threads of the run before");
        std::this_thread::yield();
    }
}

// One run over the four pictures with allocation FailAt of the worker's
// rounds failing (0: none, only counted). How many were counted goes to
// Counted. FromItsStart: the worker's thread is counted from its start
// (what Qt does there included), else from its first picture on.
Results RunLanes(long failAt, long& counted, bool fromItsStart) {
    std::atomic<bool> armed{fromItsStart};
    // The stand-in analysis: its own allocations are kept out of the count;
    // the first one arms the failure, so that the thread's start (which is
    // Qt's) is kept out too.
    auto job = [&](TSharpPic& picture, const BatchQueue::StageDone& firstStageDone) {
        {
            const Uncounted quiet;
            if (!armed.exchange(true)) ArmAllocationFailure(failAt, false, 1);
            picture.State.Set(kStateWorking);
        }
        firstStageDone();
        const Uncounted quiet;
        if (picture.FileName == QLatin1String("b-short.jpg")) throw std::bad_alloc();
        picture.State.Set(kStateFinish);
    };
    BatchQueue queue(job, 96, 96);
    for (const char* name : kNames) EXPECT_EQ(queue.AddPicture(QString::fromLatin1(name)), AddResult::Accepted);
    Results results;
    // The worker's last round ends once the main thread has taken the last
    // result; from there on only Qt's end of the thread is left, which is
    // not this program's to guard.
    QObject::connect(&queue, &BatchQueue::PictureFinished, [&](int i) {
        ++results.shown[i];
        if (results.Count() == kPictures) counted = DisarmAllocationFailure();
    });
    QObject::connect(&queue, &BatchQueue::PictureFailed, [&](int i, const QString& message) {
        EXPECT_FALSE(results.failed.count(i)) << "picture " << i << " failed twice";
        results.failed[i] = message;
        if (results.Count() == kPictures) counted = DisarmAllocationFailure();
    });
    QSignalSpy ended(&queue, &BatchQueue::RunEnded);
    if (fromItsStart) ArmAllocationFailure(failAt, false, 1);
    queue.StartWorker();
    if (!ended.wait(kPatienceMs)) EndHung("the two lanes with allocation " + std::to_string(failAt) + " failing");
    const long late = DisarmAllocationFailure();
    if (results.Count() < kPictures) counted = late;
    return results;
}

class LanesShortOfMemoryTest : public ::testing::TestWithParam<bool> {};

TEST_P(LanesShortOfMemoryTest, EveryPictureGetsOneResultWhicheverAllocationFails) {
    const bool fromItsStart = GetParam();
    const Uncounted mainThread;  // the window's own thread is not the worker's
    const int threads = ThreadCount();
    long count = 0;
    RunLanes(0, count, fromItsStart);
    ASSERT_GT(count, 4) << "the rounds of four pictures allocate";
    for (long failAt = 1; failAt <= count + 1; ++failAt) {
        WaitForThreadsToEnd(threads);
        long counted = 0;
        const Results results = RunLanes(failAt, counted, fromItsStart);
        const std::string run = "allocation " + std::to_string(failAt) + " of " + std::to_string(count);
        EXPECT_EQ(results.shown, (std::map<int, int>{{0, 1}, {2, 1}, {3, 1}})) << run;
        ASSERT_EQ(results.failed.size(), 1u) << run;
        EXPECT_EQ(results.failed.begin()->first, 1) << run;
        EXPECT_EQ(results.failed.begin()->second,
                  QStringLiteral("Could not analyse b-short.jpg\n\nOut of memory: "
                                 "There is not enough memory to analyse this picture."))
            << run;
    }
}

// From the worker's start: the thread's own setting-up is counted too,
// where Qt would make glib's event dispatcher, which aborts when it finds
// no memory.
INSTANTIATE_TEST_SUITE_P(FromTheFirstPictureOrTheThreadsStart, LanesShortOfMemoryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromTheThreadsStart" : "FromTheFirstPicture"; });

}  // namespace
}  // namespace orlenta
