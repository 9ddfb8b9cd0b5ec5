// A lack of memory anywhere in the analysis of one picture, in the scoring
// tool and in the window's worker: every large allocation in turn fails
// (once, and from then on), and each run either succeeds or says that
// there is not enough memory to analyse the picture. Never "damaged", never
// a crash, never a hang: a run that does not end in time fails the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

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
    }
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
        AnalysisOptions options;
        options.threads = 2;
        queue.SetAnalysisOptions(options);
        ASSERT_EQ(queue.AddPicture(QString::fromStdString(picture)), AddResult::Accepted);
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

INSTANTIATE_TEST_SUITE_P(OnceOrFromThenOn, ShortOfMemoryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromThenOn" : "Once"; });

}  // namespace
}  // namespace orlenta
