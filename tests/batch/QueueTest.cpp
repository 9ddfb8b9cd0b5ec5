// Which names the queue takes, what a new picture holds, the limit of 52, and
// the progress of a batch.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <utility>
#include <vector>

#include "FakeAnalysis.h"
#include "batch/BatchQueue.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using test::FakeAnalysis;

constexpr int kWait = 30000;

BatchQueue::Job JobOf(FakeAnalysis& fake) {
    return [&fake](TSharpPic& picture) { fake(picture); };
}

struct NameCase {
    const char* name;
    bool taken;
};

TEST(QueueNameTest, JpgAnywhereInTheNameInAnyLetterCase) {
    const NameCase cases[] = {
        {"beach.jpg", true},
        {"BEACH.JPG", true},
        {"mixed.JpG", true},
        {"a.jpg.bak", true},                // not an extension test
        {"/photos/x.jpg/notes.txt", true},  // a folder named x.jpg
        {"/фото/Пляж.jpg", true},           // non-ASCII letters around it
        {"picture.jpeg", false},            // ".JPEG" does not hold ".JPG"
        {"picture.jpe", false},
        {"jpg", false},
        {"x.png", false},
        {"", false},
    };
    for (const NameCase& c : cases) EXPECT_EQ(HasJpegMark(QString::fromUtf8(c.name)), c.taken) << c.name;
}

TEST(QueueTest, NewPictureIsWaitingWithTheBoxesOfItsQueue) {
    FakeAnalysis fake;
    BatchQueue queue(JobOf(fake), 96, 80);
    const QString name = QString::fromUtf8("relative/Пляж 1.JPG");
    ASSERT_EQ(queue.AddPicture(name), AddResult::Accepted);
    ASSERT_EQ(queue.Pictures().Count(), 1);
    const TSharpPic& picture = queue.Pictures()[0];
    EXPECT_EQ(picture.FileName, name);
    EXPECT_EQ(picture.State.Get(), kStateWait);
    EXPECT_EQ(picture.ThumbWidth, 96);
    EXPECT_EQ(picture.ThumbHeight, 80);
    EXPECT_EQ(picture.WorkWidth, 1200);
    EXPECT_EQ(picture.WorkHeight, 900);
}

TEST(QueueTest, RefusedNameChangesNothing) {
    FakeAnalysis fake;
    BatchQueue queue(JobOf(fake), 96, 96);
    EXPECT_EQ(queue.AddPicture("a.jpeg"), AddResult::NotJpeg);
    EXPECT_EQ(queue.Pictures().Count(), 0);
}

TEST(QueueTest, SameFileTwiceGivesTwoPictures) {
    FakeAnalysis fake;
    BatchQueue queue(JobOf(fake), 96, 96);
    queue.AddPicture("a.jpg");
    queue.AddPicture("a.jpg");
    ASSERT_EQ(queue.Pictures().Count(), 2);
    EXPECT_NE(&queue.Pictures()[0], &queue.Pictures()[1]);
}

TEST(QueueTest, FiftyTwoAreTakenThenEveryNameIsRefusedAsFull) {
    FakeAnalysis fake;
    BatchQueue queue(JobOf(fake), 96, 96);
    for (int i = 0; i < 52; ++i)
        ASSERT_EQ(queue.AddPicture(QStringLiteral("p%1.jpg").arg(i)), AddResult::Accepted) << i;
    // The limit comes before the name test: even a name that would be
    // ignored is reported as over the limit.
    EXPECT_EQ(queue.AddPicture("p52.jpg"), AddResult::ListFull);
    EXPECT_EQ(queue.AddPicture("notes.txt"), AddResult::ListFull);
    EXPECT_EQ(queue.Pictures().Count(), 52);
    EXPECT_EQ(queue.Pictures()[51].FileName, "p51.jpg");
}

TEST(PictureListTest, AppendBeyondTheCapacityIsRefusedAndClearEmpties) {
    TPictureList list;
    for (int i = 0; i < TPictureList::kCapacity; ++i) list.Append(std::make_unique<TSharpPic>());
    EXPECT_TRUE(list.Full());
    EXPECT_THROW(list.Append(std::make_unique<TSharpPic>()), RangeError);
    EXPECT_EQ(list.Count(), 52);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Append(std::make_unique<TSharpPic>());
    EXPECT_EQ(list.Count(), 1);
}

class QueueProgressTest : public ::testing::Test {
protected:
    void SetUp() override { StopRequested = false; }

    std::pair<int, int> Progress() const { return {queue.BatchDone(), queue.BatchTotal()}; }

    FakeAnalysis fake;
    BatchQueue queue{JobOf(fake), 96, 96};
};

TEST_F(QueueProgressTest, CountsThePicturesOfTheCurrentBatch) {
    fake.Hold("a.jpg");
    queue.AddPicture("a.jpg");
    queue.AddPicture("b.jpg");
    queue.AddPicture("c.jpg");
    EXPECT_EQ(Progress(), std::make_pair(0, 3));
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Began("a.jpg"); }, kWait));
    EXPECT_EQ(Progress(), std::make_pair(0, 3));
    fake.Release("a.jpg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Running(); }, kWait));
    EXPECT_EQ(Progress(), std::make_pair(3, 3));

    // Once everything is done, the next names start a new batch.
    fake.Hold("d.jpg");
    queue.AddPicture("d.jpg");
    queue.AddPicture("e.jpg");
    EXPECT_EQ(Progress(), std::make_pair(0, 2));
    queue.StartWorker();
    fake.Release("d.jpg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Running(); }, kWait));
    EXPECT_EQ(Progress(), std::make_pair(2, 2));
}

TEST_F(QueueProgressTest, SignalFollowsEveryPictureAndAFailedOneCountsAsDone) {
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&queue, &BatchQueue::ProgressChanged,
                     [&](int done, int total) { seen.emplace_back(done, total); });
    fake.Fail("b.jpg");
    queue.AddPicture("a.jpg");
    queue.AddPicture("b.jpg");
    queue.StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Running(); }, kWait));
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(0, 1));
    EXPECT_EQ(seen[1], std::make_pair(0, 2));
    EXPECT_EQ(seen[2], std::make_pair(1, 2));
    EXPECT_EQ(seen.back(), std::make_pair(2, 2));
}

}  // namespace
}  // namespace orlenta
