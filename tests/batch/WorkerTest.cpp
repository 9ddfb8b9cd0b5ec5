// The worker: one run over the waiting pictures in order, names added during
// a run, failures that do not stop the run, the stop request, and a program
// end that never deadlocks.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <sched.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>

#include "FakeAnalysis.h"
#include "batch/AnalysePicture.h"
#include "batch/BatchQueue.h"
#include "common/JpegFixtures.h"
#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

using test::FakeAnalysis;

constexpr int kWait = 30000;

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        Record();
    }
    void TearDown() override { StopRequested = false; }

    BatchQueue::Job Job() {
        return [this](TSharpPic& picture) { fake(picture); };
    }
    void Add(std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_EQ(queue.AddPicture(name), AddResult::Accepted);
    }
    bool WaitUntilIdle() {
        return QTest::qWaitFor([&] { return !queue.Running(); }, kWait);
    }
    // Records the index of every PictureFinished, PictureFailed (with its
    // message) and the number of ended runs.
    void Record() {
        QObject::connect(&queue, &BatchQueue::PictureFinished, [this](int i) { finished.push_back(i); });
        QObject::connect(&queue, &BatchQueue::PictureFailed, [this](int i, const QString& message) {
            failed.push_back(i);
            messages.push_back(message);
        });
        QObject::connect(&queue, &BatchQueue::RunEnded, [this] { ++runs; });
    }
    std::string State(int index) const { return std::string(queue.Pictures()[index].State.Get()); }

    FakeAnalysis fake;
    BatchQueue queue{Job(), 96, 96};
    std::vector<int> finished;
    std::vector<int> failed;
    std::vector<QString> messages;
    int runs = 0;
};

TEST_F(WorkerTest, OneRunTakesEveryWaitingPictureInOrderAndShowsIt) {
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    queue.StartWorker();  // during the run: changes nothing
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_EQ(fake.Order(), (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_TRUE(fake.AllOnWorkerThreads());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(State(i), kStateShown) << i;
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(runs, 1);
}

TEST_F(WorkerTest, RunsAtIdlePriority) {
    std::atomic<int> policy{-1};
    BatchQueue idle(
        [&](TSharpPic& picture) {
            policy = sched_getscheduler(0);
            fake(picture);
        },
        96, 96);
    idle.AddPicture("a.jpg");
    idle.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !idle.Running(); }, kWait));
    EXPECT_EQ(policy.load(), SCHED_IDLE);
}

TEST_F(WorkerTest, NameAddedDuringARunIsTakenUpByThatRun) {
    fake.Hold("a.jpg");
    Add({"a.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg"); }, kWait));
    Add({"b.jpg"});
    queue.StartWorker();
    fake.Release("a.jpg");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(State(1), kStateShown);
    EXPECT_EQ(runs, 1);
}

TEST_F(WorkerTest, NameAddedAfterTheRunsLastLookIsStillAnalysed) {
    // A picture that is already shown gives the run nothing to wait for, so
    // it ends at once; its thread ends before the main thread notices.
    Add({"a.jpg"});
    queue.Pictures()[0].State.Set(kStateShown);
    queue.StartWorker();
    ASSERT_NE(queue.WorkerThread(), nullptr);
    queue.WorkerThread()->wait();
    // The run still counts as in progress, so this start is ignored ...
    Add({"b.jpg"});
    queue.StartWorker();
    // ... and the queue must start another run once it sees the first end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(1) == kStateShown; }, kWait));
    EXPECT_EQ(fake.Order(), std::vector<QString>{"b.jpg"});
}

TEST_F(WorkerTest, FailureIsReportedAndTheRunGoesOn) {
    fake.Fail("/photos/b.jpg");
    fake.Fail("/photos/d.jpg");
    Add({"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg", "/photos/d.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 2u; }, kWait));

    EXPECT_EQ(State(0), kStateShown);
    EXPECT_EQ(State(1), kStateWorking);
    EXPECT_EQ(State(2), kStateShown);
    EXPECT_EQ(State(3), kStateWorking);
    EXPECT_EQ(failed, (std::vector<int>{1, 3}));
    const QString message = messages[0];
    EXPECT_TRUE(message.contains("/photos/b.jpg")) << message.toStdString();
    EXPECT_TRUE(message.contains("cannot read /photos/b.jpg")) << message.toStdString();
    EXPECT_EQ(runs, 1);
}

// A table that cannot be written does not make a good picture look failed:
// the picture is shown, and the report says that its rows were not written
// and where.
TEST_F(WorkerTest, TableThatCannotBeWrittenIsReportedAsSuchAndThePictureIsShown) {
    test::TempFolder folder;
    test::WriteJpeg(folder.File("4.5 x.jpg"), test::MakeTestPicture(40, 30));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.File("Stat.txt"))));
    const test::ScopedCurrentFolder here(folder.Path());
    BatchQueue real(AnalysePicture, 96, 96);
    QObject::connect(&real, &BatchQueue::PictureFinished, [this](int i) { finished.push_back(i); });
    QObject::connect(&real, &BatchQueue::PictureFailed, [this](int i, const QString& message) {
        failed.push_back(i);
        messages.push_back(message);
    });
    ASSERT_EQ(real.AddPicture("4.5 x.jpg"), AddResult::Accepted);
    real.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !real.Running() && failed.size() == 1u; }, kWait));
    EXPECT_EQ(std::string(real.Pictures()[0].State.Get()), kStateShown);
    EXPECT_EQ(finished, std::vector<int>{0});
    EXPECT_EQ(messages.at(0).toStdString(),
              "4.5 x.jpg was analysed, but its training rows could not be written\n\n"
              "Cannot open the table \"" +
                  folder.File("Stat.txt") + "\": Is a directory");
}

TEST(FailureTextTest, NamesThePictureOnceAndTellsTheKindOfError) {
    struct Case {
        const char* reason;
        const char* expected;
    } cases[] = {
        {"/p/a.jpg: the file does not exist", "Could not analyse /p/a.jpg\n\nError: the file does not exist"},
        {"Cannot open Stat.txt", "Could not analyse /p/a.jpg\n\nError: Cannot open Stat.txt"},
        {"/p/a.jpg:no blank", "Could not analyse /p/a.jpg\n\nError: /p/a.jpg:no blank"},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureText("/p/a.jpg", "Error", c.reason).toStdString(), c.expected);
    EXPECT_EQ(FailureText("b.jpg", "Input/output error", "disk full").toStdString(),
              "Could not analyse b.jpg\n\nInput/output error: disk full");
}

TEST_F(WorkerTest, AfterAStopRequestNothingIsShownOrReported) {
    fake.Hold("a.jpg");
    fake.Fail("b.jpg");
    Add({"a.jpg", "b.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg"); }, kWait));
    StopRequested = true;
    fake.Release("a.jpg");
    ASSERT_TRUE(WaitUntilIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(failed.empty());

    Add({"c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(finished.empty());
}

TEST_F(WorkerTest, ShutdownWhileTheWorkerWaitsForTheMainThreadEnds) {
    // The worker finishes a picture and asks the main thread to show it,
    // while the main thread, which has not looked at its events since, ends
    // the program.
    fake.Hold("a.jpg");
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg"); }, kWait));
    fake.Release("a.jpg");
    // The worker is through with the picture and sleeps until the main
    // thread shows it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWait / 1000);
    bool waitsForTheMainThread = false;
    while (!waitsForTheMainThread && std::chrono::steady_clock::now() < end) {
        waitsForTheMainThread =
            queue.Pictures()[0].State == kStateFinish && test::WaitUntilBlocked(fake.WorkerThreadId());
        if (!waitsForTheMainThread) QThread::yieldCurrentThread();
    }
    ASSERT_TRUE(waitsForTheMainThread);
    queue.Shutdown();
    EXPECT_FALSE(queue.Running());
    EXPECT_EQ(queue.Pictures().Count(), 0);
    // No picture after the two in work was taken up (the one after a may
    // have been, on the second lane, while a waited).
    const std::vector<QString> order = fake.Order();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "a.jpg");
    EXPECT_EQ(std::count(order.begin(), order.end(), QString("c.jpg")), 0);
}

struct TraceLine {
    double seconds;
    std::string event;
    int index;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::istringstream text(test::ReadWholeFile(path));
    std::vector<TraceLine> lines;
    TraceLine line;
    while (text >> line.seconds >> line.event >> line.index) lines.push_back(line);
    return lines;
}

// The trace a measuring script times the batch by: pictures are taken and
// end (shown, or given up) in the list's order, each taken before it ends,
// the next but one only after it ends (two at most are in work), a failed
// one is never shown, and the times run forward.
TEST_F(WorkerTest, TraceFileHoldsWhenEachPictureWasTakenShownOrGivenUp) {
    test::TempFolder folder;
    const std::string trace = folder.File("trace.txt");
    const test::ScopedEnvironment traced("ORLENTA_TRACE_FILE", trace);
    fake.Fail("b.jpg");
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(WaitUntilIdle());

    const std::vector<TraceLine> lines = ReadTrace(trace);
    std::vector<std::pair<std::string, int>> events;
    for (const TraceLine& line : lines) events.emplace_back(line.event, line.index);
    const auto at = [&](const std::string& event, int index) {
        return std::find(events.begin(), events.end(), std::make_pair(event, index)) - events.begin();
    };
    ASSERT_EQ(events.size(), 6u);
    for (const auto& [event, index] :
         {std::pair{"taken", 0}, {"taken", 1}, {"taken", 2}, {"shown", 0}, {"failed", 1}, {"shown", 2}})
        EXPECT_LT(at(event, index), 6) << event << ' ' << index;
    EXPECT_LT(at("taken", 0), at("taken", 1));
    EXPECT_LT(at("taken", 1), at("taken", 2));
    EXPECT_LT(at("taken", 0), at("shown", 0));
    EXPECT_LT(at("shown", 0), at("failed", 1));
    EXPECT_LT(at("shown", 0), at("taken", 2));
    EXPECT_LT(at("failed", 1), at("shown", 2));
    EXPECT_LT(at("taken", 2), at("shown", 2));
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].seconds, lines[i].seconds) << i;
}

}  // namespace
}  // namespace orlenta
