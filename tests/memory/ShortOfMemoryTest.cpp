// A lack of memory anywhere in the analysis of one picture, in the scoring
// tool and in the window's worker: every large allocation in turn fails
// (once, and from then on), and each run either succeeds or says that
// there is not enough memory to analyse the picture. Never "damaged", never
// a crash, never a hang: a run that does not end in time fails the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FailingAllocation.h"
#include "Patience.h"
#include "batch/AnalysePicture.h"
#include "batch/BatchQueue.h"
#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "tools/score/JobRunner.h"
#include "tools/score/PictureReport.h"
#include "util/Turnstile.h"

namespace orlenta {
namespace {

using test::ArmAllocationFailure;
using test::DisarmAllocationFailure;
using test::EndHung;
using test::kPatienceMs;
using test::RunWithinPatience;
using test::TempFolder;

const char* const kMemoryReason = "not enough memory to analyse this picture";

std::string RunName(const char* path, long failAt, bool lasting) {
    return std::string(path) + " with large allocation " + std::to_string(failAt) + (lasting ? " and on" : "") +
           " failing";
}

// The queue analyses the pictures, each on two threads.
void AnalyseOnTwoThreads(BatchQueue& queue, const std::vector<std::string>& pictures) {
    AnalysisOptions options;
    options.threads = 2;
    queue.SetAnalysisOptions(options);
    for (const std::string& path : pictures)
        ASSERT_EQ(queue.AddPicture(QString::fromStdString(path)), AddResult::Accepted);
}

// Large enough for the decoder to let rows go behind its readers, so that
// every wait between them is met.
constexpr int kWidth = 1800, kHeight = 1200;

class ShortOfMemoryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        StopRequested = false;
        test::WriteGeneratedJpeg(picture, kWidth, kHeight);
        previous = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(folder.Path()));  // the window's training table goes here
    }
    void TearDown() override {
        DisarmAllocationFailure();
        QDir::setCurrent(previous);
    }

    score::PictureReport ScoreOnce(long failAt, bool lasting) {
        const QString maps = QString::fromStdString(folder.File("maps"));
        QDir(maps).removeRecursively();  // the files of the run before
        QDir().mkpath(maps);
        score::JobSettings settings;
        settings.mapDir = folder.File("maps");
        settings.statFile = folder.File("Stat.txt");
        settings.analysis.threads = 2;
        Turnstile turns;
        score::PictureReport report;
        RunWithinPatience(RunName("the tool", failAt, lasting), [&] {
            ArmAllocationFailure(failAt, lasting);
            report = score::ScorePicture(picture, 0, settings, turns);
            DisarmAllocationFailure();
        });
        return report;
    }

    TempFolder folder;
    const std::string picture = folder.File("photo.jpg");
    QString previous;
};

TEST_P(ShortOfMemoryTest, TheToolSaysSoOrScores) {
    const bool lasting = GetParam();
    ArmAllocationFailure(0);
    const score::PictureReport whole = ScoreOnce(0, false);
    const long count = DisarmAllocationFailure();
    ASSERT_TRUE(whole.Ok()) << whole.error;
    ASSERT_GT(count, 5);  // the picture, its copies, the map, the files
    for (long failAt = 1; failAt <= count + 1; ++failAt) {
        const score::PictureReport report = ScoreOnce(failAt, lasting);
        if (report.Ok()) {
            EXPECT_EQ(report.mean, whole.mean) << RunName("the tool", failAt, lasting);
            continue;
        }
        EXPECT_EQ(report.error, picture + ": there is " + kMemoryReason) << RunName("the tool", failAt, lasting);
        EXPECT_TRUE(score::ShortOfMemory(report)) << RunName("the tool", failAt, lasting);
    }
}

// Not even the report can be made (its name, too long a copy to be had,
// is the first large allocation): the picture is reported short of memory,
// and its turn at the training table passes, so the next picture's rows
// are written and its job ends.
TEST_P(ShortOfMemoryTest, WithoutMemoryForTheReportTheNextPictureStillTakesItsTurn) {
    const bool lasting = GetParam();
    const std::string longName = folder.File(std::string(5000, 'n') + ".jpg");
    score::JobSettings settings;
    settings.statFile = folder.File("Stat.txt");
    settings.analysis.threads = 2;
    Turnstile turns;
    score::PictureReport first, next;
    RunWithinPatience(RunName("the report of a long name", 1, lasting), [&] {
        ArmAllocationFailure(1, lasting);
        first = score::ScorePicture(longName, 0, settings, turns);
        DisarmAllocationFailure();
        next = score::ScorePicture(picture, 1, settings, turns);
    });
    EXPECT_TRUE(score::ShortOfMemory(first));
    // With memory short from then on, not even the name can be copied.
    EXPECT_EQ(first.error, lasting ? std::string("out of memory") : longName + ": there is " + kMemoryReason);
    EXPECT_TRUE(next.Ok()) << next.error;
}

// Beside another picture's analysis (a side the test holds) the picture
// finds too little memory; it is analysed again once that analysis has
// ended, alone, and then scores (or, with memory short from then on, says
// so). The test lets the other analysis end once the first try has failed
// or the run is over.
TEST_P(ShortOfMemoryTest, APictureShortOfMemoryBesideAnotherScoresAlone) {
    const bool lasting = GetParam();
    ArmAllocationFailure(0);
    const score::PictureReport whole = ScoreOnce(0, false);
    const long count = DisarmAllocationFailure();
    ASSERT_TRUE(whole.Ok()) << whole.error;
    score::JobSettings settings;
    settings.analysis.threads = 2;
    for (long failAt = 1; failAt <= count + 1; ++failAt) {
        const std::string run = RunName("the tool beside another picture", failAt, lasting);
        score::MemoryShare share;
        Turnstile turns;
        score::PictureReport report;
        std::atomic<bool> done{false};
        auto other = std::make_unique<score::MemoryShare::Side>(&share);
        std::thread runner;
        RunWithinPatience(run, [&] {
            ArmAllocationFailure(failAt, lasting);
            runner = std::thread([&] {
                report = score::ScorePicture(picture, 0, settings, turns, &share);
                done = true;
            });
            while (!done && test::FailedAllocations() == 0) std::this_thread::yield();
            other.reset();
            runner.join();
            DisarmAllocationFailure();
        });
        if (report.Ok()) {
            EXPECT_EQ(report.mean, whole.mean) << run;
            continue;
        }
        EXPECT_TRUE(lasting) << run << ": " << report.error;
        EXPECT_EQ(report.error, picture + ": there is " + kMemoryReason) << run;
    }
}

TEST_P(ShortOfMemoryTest, TheWorkerSaysSoOrShowsThePicture) {
    const bool lasting = GetParam();
    long count = 0;
    for (long failAt = 0; failAt <= count + 1; ++failAt) {
        const std::string run = RunName("the worker", failAt, lasting);
        BatchQueue queue(AnalysePicture, 96, 96);
        AnalyseOnTwoThreads(queue, {picture});
        QSignalSpy finished(&queue, &BatchQueue::PictureFinished), failed(&queue, &BatchQueue::PictureFailed),
            ended(&queue, &BatchQueue::RunEnded);
        ArmAllocationFailure(failAt, lasting);
        queue.StartWorker();
        if (!ended.wait(kPatienceMs)) EndHung(run);
        const long counted = DisarmAllocationFailure();
        // A failure is posted before the run ends and delivered after.
        if (finished.isEmpty() && failed.isEmpty()) failed.wait(kPatienceMs);
        if (failAt == 0) {
            count = counted;
            ASSERT_EQ(finished.size(), 1) << "without a failing allocation";
            ASSERT_GT(count, 5);
            continue;
        }
        if (!finished.isEmpty()) continue;
        ASSERT_EQ(failed.size(), 1) << run;
        const QString message = failed.front().at(1).toString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(kMemoryReason))) << run << ": " << message.toStdString();
    }
}

// Three pictures on the worker's two lanes: the lack of memory may meet any
// of them while another is in work. Each gets exactly one result, shown or
// "not enough memory", and the run ends. Smaller pictures keep the number
// of runs (one for each allocation) within the suite's time.
TEST_P(ShortOfMemoryTest, OnTwoLanesEachPictureSaysSoOrIsShown) {
    const bool lasting = GetParam();
    constexpr int kPictures = 3;
    std::vector<std::string> pictures;
    for (int i = 0; i < kPictures; ++i) {
        pictures.push_back(folder.File("lane" + std::to_string(i) + ".jpg"));
        test::WriteGeneratedJpeg(pictures.back(), 640, 480);
    }
    long count = 0;
    for (long failAt = 0; failAt <= count + 1; ++failAt) {
        const std::string run = RunName("the two lanes", failAt, lasting);
        BatchQueue queue(AnalysePicture, 96, 96);
        AnalyseOnTwoThreads(queue, pictures);
        std::map<int, int> results;
        QObject::connect(&queue, &BatchQueue::PictureFinished, [&](int i) { ++results[i]; });
        QObject::connect(&queue, &BatchQueue::PictureFailed, [&](int i, const QString& message) {
            ++results[i];
            EXPECT_TRUE(message.contains(QString::fromLatin1(kMemoryReason)))
                << run << ": " << message.toStdString();
        });
        QSignalSpy ended(&queue, &BatchQueue::RunEnded);
        ArmAllocationFailure(failAt, lasting);
        queue.StartWorker();
        if (!ended.wait(kPatienceMs)) EndHung(run);
        const long counted = DisarmAllocationFailure();
        EXPECT_EQ(results, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}})) << run;
        if (failAt == 0) {
            count = counted;
            ASSERT_GT(count, 3 * 5);
        }
    }
}

// The tool tries a picture again alone only when it ran short of memory:
// it goes by the failure's class, never by its words, which a file's name
// may hold too.
TEST(ToolShortOfMemoryTest, GoesByTheFailuresClassNotItsWords) {
    TempFolder folder;
    const std::string words = "there is not enough memory to analyse this picture";
    folder.Write(words + ".jpg", std::string("\xFF\xD8\xFF\xE0 cut short", 15));
    const std::string good = folder.File("good.jpg");
    test::WriteGeneratedJpeg(good, 640, 480);
    score::JobSettings settings;
    settings.analysis.threads = 2;
    Turnstile turns;
    struct Case {
        const char* label;
        std::string path;
        long failAt;  // 0: nothing fails
        bool shortOfMemory;
    };
    const Case cases[] = {
        {"a damaged picture named with the words", folder.File(words + ".jpg"), 0, false},
        {"a missing picture named with the words", folder.File(words + " too.jpg"), 0, false},
        {"a good picture whose first large allocation fails", good, 1, true},
        {"a good picture whose third large allocation fails", good, 3, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        score::PictureReport report;
        RunWithinPatience(c.label, [&] {
            ArmAllocationFailure(c.failAt);
            report = score::ScorePicture(c.path, i, settings, turns);
            DisarmAllocationFailure();
        });
        ASSERT_FALSE(report.Ok()) << c.label;
        EXPECT_EQ(score::ShortOfMemory(report), c.shortOfMemory) << c.label << ": " << report.error;
    }
}

INSTANTIATE_TEST_SUITE_P(OnceOrFromThenOn, ShortOfMemoryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromThenOn" : "Once"; });

}  // namespace
}  // namespace orlenta
