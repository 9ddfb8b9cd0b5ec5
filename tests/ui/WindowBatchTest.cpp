// The window and its batch end to end, with the real analysis on the real
// worker: slots from black squares to thumbnails, names during a run, the
// limit of 52, failures, the selection, the progress and closing.
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include "WindowFixture.h"
#include "batch/TempFolder.h"
#include "imaging/bitmap/Bitmap32.h"
#include "ui/BatchProgress.h"
#include "ui/PathLabel.h"
#include "ui/PictureView.h"
#include "ui/SlotPicture.h"

namespace orlenta::test {
namespace {

bool AllPixels(const QImage& image, QRgb value) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != value) return false;
    return true;
}

// The slot shows the thumbnail one to one, centred, opaque.
void ExpectSlotShowsThumbnail(const QImage& slot, const Bitmap32& thumb) {
    const int left = (96 - thumb.Width()) / 2, top = (96 - thumb.Height()) / 2;
    for (int y = 0; y < thumb.Height(); ++y)
        for (int x = 0; x < thumb.Width(); ++x) {
            const QRgb expected = thumb.Pixel(x, y) | 0xFF000000u;
            if (expected == 0xFFFFFFFFu) continue;  // white shows the strip through
            ASSERT_EQ(slot.pixel(left + x, top + y), expected) << x << "," << y;
        }
}

QStringList TempFiles() { return QDir(QString::fromStdString(TempFolderPath())).entryList({"Sharp*"}, QDir::Files); }

TEST_F(WindowTest, CommandLinePicturesTurnFromBlackSquaresIntoThumbnails) {
    const QStringList names = {Jpeg("a.jpg", 240, 160), Jpeg("b.jpg", 120, 200), Jpeg("c.jpg", 300, 300)};
    for (const QString& name : names) analysis.Hold(name);
    Open(names);
    EXPECT_EQ(Slots(), 0);  // nothing before the start timer
    ASSERT_TRUE(QTest::qWaitFor([&] { return Slots() == 3; }, kUiWait));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AllPixels(Slot(i), 0xFF000000u)) << i;

    for (const QString& name : names) analysis.Release(name);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
    const QSize thumbs[] = {{96, 64}, {58, 96}, {96, 96}};
    for (int i = 0; i < 3; ++i) {
        const Bitmap32& thumb = *window->PictureList()[i].ThumbBitmap;
        EXPECT_EQ(QSize(thumb.Width(), thumb.Height()), thumbs[i]) << i;
        EXPECT_FALSE(AllPixels(Slot(i), 0xFF000000u)) << i;
        ExpectSlotShowsThumbnail(Slot(i), thumb);
    }
    EXPECT_EQ(Slots(), 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, CommandLineNameInAForeignEncodingIsStillFound) {
    // "fête.jpg" in Latin-1: not valid UTF-8, so no text holds these bytes.
    const std::string latin1 = folder.File("f\xE9te.jpg");
    WriteGeneratedJpeg(latin1, 120, 90);
    OpenWithBytes({QByteArray::fromStdString(latin1)});
    ASSERT_TRUE(WaitForState(0, kStateShown));
    EXPECT_EQ(window->PictureList()[0].SystemFileName, latin1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, NoArgumentsNoPicturesNoRun) {
    Open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->TimerStart->isActive(); }, kUiWait));
    EXPECT_EQ(Slots(), 0);
    EXPECT_FALSE(window->Batch().Running());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, NameOfferedDuringARunIsAnalysedByThatRun) {
    const QString first = Jpeg("first.jpg", 200, 150), second = Jpeg("second.jpg", 150, 200);
    Open();
    QSignalSpy runs(&window->Batch(), &BatchQueue::RunEnded);
    analysis.Hold(first);
    window->AddPicture(first);
    window->StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(first); }, kUiWait));
    window->AddPicture(second);
    window->StartWorker();
    EXPECT_EQ(Slots(), 2);
    analysis.Release(first);
    ASSERT_TRUE(WaitForState(1, kStateShown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Batch().Running(); }, kUiWait));
    EXPECT_EQ(runs.count(), 1);
}

// Each offer on a full list gets one box that names what was left out: a
// single name its own, a drop of several one box for all of them.
TEST_F(WindowTest, FiftyTwoPicturesThenOneBoxPerOfferNamingWhatWasLeftOut) {
    Open();
    for (int i = 0; i < 52; ++i) window->AddPicture(QStringLiteral("/nowhere/p%1.jpg").arg(i));
    EXPECT_TRUE(boxes.empty());
    window->AddPicture("/nowhere/p52.jpg");
    window->AddPicture("/nowhere/notes.txt");
    QStringList dropped;
    for (int i = 0; i < 12; ++i) dropped << QStringLiteral("/dropped/d%1.jpg").arg(i);
    window->JvDragDropDrop(dropped);
    ASSERT_EQ(boxes.size(), 3u);
    for (const Box& box : boxes) {
        EXPECT_EQ(box.kind, ui::MessageKind::Error);
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8("Максимальное число картинок достигнуто\n\nНе добавлены:")))
            << box.text.toStdString();
    }
    EXPECT_TRUE(boxes[0].text.endsWith("\n/nowhere/p52.jpg"));
    EXPECT_TRUE(boxes[1].text.endsWith("\n/nowhere/notes.txt"));
    // Ten names and how many more.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(boxes[2].text.contains(dropped[i] + "\n")) << i;
    EXPECT_FALSE(boxes[2].text.contains(dropped[10]));
    EXPECT_TRUE(boxes[2].text.endsWith(QString::fromUtf8("… и ещё 2")));
    EXPECT_EQ(window->PictureList().Count(), 52);
    EXPECT_EQ(Slots(), 52);
}

TEST_F(WindowTest, OnlyNamesHoldingJpgGetASlot) {
    Open();
    for (const char* name : {"/p/one.JpG", "/p/two.jpg.bak", "/p/three.jpeg", "/p/four.png"}) window->AddPicture(name);
    ASSERT_EQ(window->PictureList().Count(), 2);
    EXPECT_EQ(window->PictureList()[0].FileName, "/p/one.JpG");
    EXPECT_EQ(window->PictureList()[1].FileName, "/p/two.jpg.bak");
    EXPECT_EQ(Slots(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, MissingFileIsReportedMarkedAndTheNextOneIsStillAnalysed) {
    const QString missing = QString::fromStdString(folder.File("gone.jpg"));
    const QString good = Jpeg("good.jpg", 160, 120);
    Open({missing, good});
    ASSERT_TRUE(WaitForState(1, kStateShown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kUiWait));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(missing)) << boxes[0].text.toStdString();
    EXPECT_EQ(State(0), kStateWorking);
    // The failed slot is dark red (a white cross in its middle), unlike the
    // black of a picture still waiting.
    EXPECT_EQ(Slot(0).pixel(2, 2), 0xFF7A1010u);
    EXPECT_EQ(Slot(0).pixel(93, 93), 0xFF7A1010u);
    EXPECT_FALSE(AllPixels(Slot(1), 0xFF000000u));
}

TEST_F(WindowTest, FailuresArriveAsOneBoxEach) {
    Open();
    for (int i = 0; i < 4; ++i)
        window->AddPicture(QString::fromStdString(folder.File("no" + std::to_string(i) + ".jpg")));
    window->StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 4; }, kUiWait));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(boxes[i].text.contains(QStringLiteral("no%1.jpg").arg(i))) << boxes[i].text.toStdString();
}

TEST_F(WindowTest, SelectingAFinishedPictureLoadsBothViewsAnUnfinishedOneEmptiesThem) {
    const QString done = Jpeg("done.jpg", 320, 200);
    const QString waiting = QString::fromStdString(folder.File("waiting.jpg"));
    Open({done});
    ASSERT_TRUE(WaitForState(0, kStateShown));
    window->AddPicture(waiting);  // not started: stays "Wait"

    window->ThumbListViewer->SelectSlot(0);
    EXPECT_EQ(window->SelectedPicture, 0);
    EXPECT_EQ(window->ImgViewMain->Picture().size(), QSize(320, 200));
    EXPECT_EQ(window->ImgViewSharp->Picture().size(), QSize(320, 200));
    EXPECT_EQ(window->StatusPanel->Path(), done);

    // A picture with nothing to show empties the views: the photo on screen
    // is always the one the status bar names and the commands act on.
    window->ThumbListViewer->SelectSlot(1);
    EXPECT_EQ(window->SelectedPicture, 1);
    EXPECT_EQ(window->StatusPanel->Path(), waiting);
    EXPECT_TRUE(window->ImgViewMain->Picture().isNull());
    EXPECT_TRUE(window->ImgViewSharp->Picture().isNull());
    window->ThumbListViewer->SelectSlot(0);
    EXPECT_EQ(window->ImgViewMain->Picture().size(), QSize(320, 200));
    EXPECT_EQ(window->ImgViewSharp->Picture().size(), QSize(320, 200));

    window->ThumbListViewer->clearSelection();
    EXPECT_EQ(window->SelectedPicture, -1);
    EXPECT_TRUE(window->ImgViewMain->Picture().isNull());
    EXPECT_TRUE(window->StatusPanel->Path().isEmpty());
}

// After a picture reaches "Finish" the worker writes its training rows and
// compacts it under the picture's lock. A name handed in just then (a drop,
// a later start) has the strip refreshed while the lock is taken: the slot
// must still end with the thumbnail, never stay black.
TEST_F(WindowTest, APictureFinishedAsANameArrivesStillGetsItsThumbnail) {
    NameGate export_;
    const QString a = Jpeg("a.jpg", 120, 90), b = Jpeg("b.jpg", 90, 120);
    window = std::make_unique<ui::TTntForm2>(QByteArrayList{}, [&](TSharpPic& picture) {
        picture.Start();
        std::lock_guard hold(picture.Lock);  // as the export holds it
        export_.Pass(picture.FileName);
        picture.Compact();
    });
    export_.Hold(a);
    window->AddPicture(a);
    window->StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return export_.Began(a); }, kUiWait));
    ASSERT_EQ(State(0), kStateFinish);

    window->AddPicture(b);  // the strip is refreshed now, the lock taken
    export_.Release(a);
    ASSERT_TRUE(WaitForState(1, kStateShown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Batch().Running(); }, kUiWait));
    EXPECT_EQ(State(0), kStateShown);
    EXPECT_FALSE(AllPixels(Slot(0), 0xFF000000u));
    EXPECT_EQ(
        Slot(0),
        ui::ComposeSlotPicture(*window->PictureList()[0].ThumbBitmap, 96, 96).convertToFormat(QImage::Format_ARGB32));
    window.reset();  // before the gate goes
}

TEST_F(WindowTest, ProgressIsShownWhileTheBatchRunsAndGoneAtTheEnd) {
    const QString a = Jpeg("pa.jpg", 100, 80), b = Jpeg("pb.jpg", 80, 100);
    Open();
    window->show();
    analysis.Hold(a);
    analysis.Hold(b);
    window->AddPicture(a);
    window->AddPicture(b);
    window->StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(a); }, kUiWait));
    EXPECT_TRUE(window->Progress->isVisible());
    EXPECT_EQ(window->Progress->Text(), QString::fromUtf8("Проанализировано 0 из 2"));
    analysis.Release(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(b); }, kUiWait));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Progress->Text() == QString::fromUtf8("Проанализировано 1 из 2"); }, kUiWait));
    EXPECT_EQ(window->Progress->Value(), 1);
    EXPECT_EQ(window->Progress->Maximum(), 2);
    analysis.Release(b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Batch().Running(); }, kUiWait));
    EXPECT_FALSE(window->Progress->isVisible());
}

TEST_F(WindowTest, ClosingDuringARunStopsTheAnalysisAndFreezesTheStrip) {
    const QStringList names = {Jpeg("c1.jpg", 200, 100), Jpeg("c2.jpg", 200, 100), Jpeg("c3.jpg", 200, 100)};
    const QStringList before = TempFiles();
    analysis.Hold(names[0]);
    Open(names);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(names[0]); }, kUiWait));
    const qint64 slotBefore = window->ThumbListViewer->Model()->SlotPixmap(0).cacheKey();

    window->close();
    EXPECT_TRUE(StopRequested);
    analysis.Release(names[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Batch().Running(); }, kUiWait));
    QCoreApplication::processEvents();
    // Each Start gave up before its first stage.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(State(i), kStateWait) << i;
    EXPECT_EQ(window->ThumbListViewer->Model()->SlotPixmap(0).cacheKey(), slotBefore);
    EXPECT_EQ(TempFiles(), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, DestroyingTheWindowDeletesEveryTemporaryFile) {
    const QStringList before = TempFiles();
    Open({Jpeg("t1.jpg", 120, 90), Jpeg("t2.jpg", 90, 120)});
    ASSERT_TRUE(WaitForState(1, kStateShown));
    EXPECT_EQ(TempFiles().size(), before.size() + 4);
    window.reset();
    EXPECT_EQ(TempFiles(), before);
}

}  // namespace
}  // namespace orlenta::test
