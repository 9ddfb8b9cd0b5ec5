// Two pictures in work at once: the next one is read while the one before
// ends, yet the pictures end (training rows, failure reports, showing) in the
// list's order; a stop or a program end with two in flight ends both; and
// without a second thread the pictures go one at a time.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <sched.h>
#include <QDir>
#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FakeAnalysis.h"
#include "batch/AnalysePicture.h"
#include "batch/BatchQueue.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "common/ThreadState.h"

namespace orlenta {
namespace {

using test::StagedFakeAnalysis;

constexpr int kWait = 30000;

class TwoLanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        QObject::connect(&queue, &BatchQueue::PictureFinished,
                         [this](int i) { events.push_back("shown " + std::to_string(i)); });
        QObject::connect(&queue, &BatchQueue::PictureFailed,
                         [this](int i, const QString&) { events.push_back("failed " + std::to_string(i)); });
        QObject::connect(&queue, &BatchQueue::RunEnded, [this] { ++runs; });
    }
    void TearDown() override {
        fake.ReleaseAll();
        queue.Shutdown();
        StopRequested = false;
    }
    void Add(std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_EQ(queue.AddPicture(name), AddResult::Accepted);
    }
    bool WaitUntilIdle() {
        return QTest::qWaitFor([&] { return !queue.Running(); }, kWait);
    }
    // Picture Name has told the queue its first stage is done and its lane
    // now waits for its turn to end (or, were the turn not kept, for
    // anything else that blocks).
    bool WaitsAfterItsFirstStage(const QString& name) {
        return QTest::qWaitFor([&] { return fake.Began(name + "/read"); }, kWait) &&
               test::WaitUntilBlocked(fake.ThreadOf(name));
    }
    // Waits until Done, yielding, but without serving the queue's calls.
    static bool WithoutEvents(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            QThread::yieldCurrentThread();
        }
        return false;
    }
    // a held in its second stage, b held as its first begins, c waiting.
    void HoldTwoInWork() {
        fake.Hold("a.jpg/rest");
        fake.Hold("b.jpg");
        Add({"a.jpg", "b.jpg", "c.jpg"});
        queue.StartWorker();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg/rest") && fake.Began("b.jpg"); }, kWait));
    }
    std::string State(int index) const { return std::string(queue.Pictures()[index].State.Get()); }

    StagedFakeAnalysis fake;
    BatchQueue queue{fake.Job(), 96, 96};
    std::vector<std::string> events;
    int runs = 0;
};

TEST_F(TwoLanesTest, TheNextPictureIsReadWhileOneEndsAndTheyEndInTheListsOrder) {
    fake.Hold("a.jpg/rest");
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg/rest"); }, kWait));
    // b is read while a is still held in its second stage ...
    ASSERT_TRUE(WaitsAfterItsFirstStage("b.jpg"));
    // ... on a lane of its own, at the worker's idle priority ...
    const pid_t a = fake.ThreadOf("a.jpg"), b = fake.ThreadOf("b.jpg");
    EXPECT_NE(a, b);
    EXPECT_EQ(sched_getscheduler(a), SCHED_IDLE);
    EXPECT_EQ(sched_getscheduler(b), SCHED_IDLE);
    // ... but writes no row and is not shown before a; and with two pictures
    // in work no third is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.Rows().empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(fake.Began("c.jpg"));
    EXPECT_EQ(State(1), kStateWorking);

    fake.Release("a.jpg/rest");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(fake.Rows(), (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(events, (std::vector<std::string>{"shown 0", "shown 1", "shown 2"}));
    EXPECT_EQ(runs, 1);
}

TEST_F(TwoLanesTest, AFailureWhileThePictureBeforeEndsIsReportedAfterIt) {
    fake.Fail("b.jpg");
    fake.Hold("a.jpg/rest");
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg/rest"); }, kWait));
    ASSERT_TRUE(WaitsAfterItsFirstStage("b.jpg"));  // b has failed by now
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty());

    fake.Release("a.jpg/rest");
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3u; }, kWait));
    EXPECT_EQ(events, (std::vector<std::string>{"shown 0", "failed 1", "shown 2"}));
    EXPECT_EQ(State(1), kStateWorking);
    EXPECT_EQ(fake.Rows(), (std::vector<QString>{"a.jpg", "c.jpg"}));
}

TEST_F(TwoLanesTest, AStopWithTwoPicturesInWorkEndsBothAndShowsNothing) {
    ASSERT_NO_FATAL_FAILURE(HoldTwoInWork());
    StopRequested = true;
    fake.ReleaseAll();
    ASSERT_TRUE(WaitUntilIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runs, 1);
}

TEST_F(TwoLanesTest, ProgramEndWithTwoPicturesInWorkEndsBoth) {
    // a has ended and its lane waits for the main thread to show it, b has
    // been read and waits for a; then the main thread ends the program.
    ASSERT_NO_FATAL_FAILURE(HoldTwoInWork());
    fake.Release("a.jpg/rest");
    // Without looking at the events, which would show a.
    ASSERT_TRUE(
        WithoutEvents([&] { return State(0) == kStateFinish && test::WaitUntilBlocked(fake.ThreadOf("a.jpg")); }));
    fake.Release("b.jpg");
    ASSERT_TRUE(
        WithoutEvents([&] { return fake.Began("b.jpg/read") && test::WaitUntilBlocked(fake.ThreadOf("b.jpg")); }));
    queue.Shutdown();
    EXPECT_FALSE(queue.Running());
    EXPECT_EQ(queue.Pictures().Count(), 0);
    EXPECT_EQ(fake.Order(),
              (std::vector<QString>{"a.jpg", "a.jpg/read", "a.jpg/rest", "b.jpg", "b.jpg/read", "b.jpg/rest"}));
}

// The preloaded library lets no thread start once its file exists: the test
// runs itself again under it, in a process of its own.
constexpr const char* kNoThreadsChild = "ORLENTA_TEST_NO_SECOND_LANE";

TEST_F(TwoLanesTest, WithoutASecondThreadThePicturesGoOneAtATime) {
    if (std::getenv(kNoThreadsChild) == nullptr) {
        test::TempFolder folder;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kNoThreadsChild, "1");
        environment.insert("LD_PRELOAD", ORLENTA_NO_THREADS_PRELOAD);
        environment.insert("ORLENTA_NO_THREADS_ONCE_EXISTS", QString::fromStdString(folder.File("no-threads")));
        // A sanitizer's runtime would object to a library loaded ahead of
        // it, and its leak check needs a thread.
        environment.insert("ASAN_OPTIONS",
                           "verify_asan_link_order=0:detect_leaks=0:" + environment.value("ASAN_OPTIONS"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/proc/self/exe"),
                    {"--gtest_filter=TwoLanesTest.WithoutASecondThreadThePicturesGoOneAtATime"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    // The worker's thread is running its first picture when the threads
    // run out; the second lane would start as that picture's first stage
    // ends.
    fake.Hold("a.jpg");
    Add({"a.jpg", "b.jpg", "c.jpg"});
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg"); }, kWait));
    test::WriteWholeFile(std::getenv("ORLENTA_NO_THREADS_ONCE_EXISTS"), "");
    fake.Release("a.jpg");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(fake.Rows(), (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(events, (std::vector<std::string>{"shown 0", "shown 1", "shown 2"}));
    EXPECT_EQ(fake.ThreadOf("b.jpg"), fake.ThreadOf("a.jpg"));
    EXPECT_EQ(fake.ThreadOf("c.jpg"), fake.ThreadOf("a.jpg"));
}

// The ratings of the table's rows (its last column), one per run of equal
// ratings, in the order the rows were written.
std::vector<double> RatingRuns(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    for (int header = 0; header < 4; ++header) std::getline(lines, line);
    std::vector<double> runs;
    while (std::getline(lines, line)) {
        const size_t end = line.rfind('|');
        const size_t start = line.rfind('|', end - 1);
        const double rating = std::stod(line.substr(start + 1, end - start - 1));
        if (runs.empty() || runs.back() != rating) runs.push_back(rating);
    }
    return runs;
}

// The real analysis: the second picture is read and scored while the first
// is held before its map, yet the table gets the first picture's rows first.
TEST(TwoLanesRealTest, TrainingRowsFollowTheListWhenTheNextPictureIsReadAhead) {
    StopRequested = false;
    test::TempFolder folder;
    const char* const names[] = {"3 a.jpg", "5 b.jpg", "1 c.jpg"};
    for (const char* name : names) test::WriteGeneratedJpeg(folder.File(name), 600, 400);
    const test::ScopedCurrentFolder here(folder.Path());
    test::NameGate gate;
    std::mutex threadLock;
    std::map<QString, pid_t> threads;
    BatchQueue queue(
        [&](TSharpPic& picture, const BatchQueue::StageDone& firstStageDone) {
            const QString name = picture.FileName;
            AnalysePicture(picture, [&] {
                {
                    std::lock_guard lock(threadLock);
                    threads[name] = test::OwnThreadId();
                }
                gate.Pass(name + "/read");
                firstStageDone();
                gate.Pass(name + "/rest");
            });
        },
        96, 96);
    std::vector<int> finished;
    QObject::connect(&queue, &BatchQueue::PictureFinished, [&](int i) { finished.push_back(i); });
    gate.Hold("3 a.jpg/rest");
    for (const char* name : names) ASSERT_EQ(queue.AddPicture(name), AddResult::Accepted);
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Began("5 b.jpg/read"); }, kWait));
    pid_t b = 0;
    {
        std::lock_guard lock(threadLock);
        b = threads["5 b.jpg"];
    }
    ASSERT_TRUE(test::WaitUntilBlocked(b));
    gate.Release("3 a.jpg/rest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Running(); }, kWait));
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(RatingRuns(folder.Read("Stat.txt")), (std::vector<double>{3, 5, 1}));
}

}  // namespace
}  // namespace orlenta
