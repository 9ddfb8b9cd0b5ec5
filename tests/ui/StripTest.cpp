// The thumbnail strip: how a slot is composed from a thumbnail, the captions,
// the right click, and the shortcuts of its context menu.
#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <future>
#include <thread>

#include "WindowFixture.h"
#include "imaging/bitmap/Bitmap32.h"
#include "ui/PictureView.h"

namespace orlenta::test {
namespace {

constexpr QRgb kThumbColour = 0xFF2060A0u;

struct Placement {
    int width, height;  // the thumbnail
    int left, top;      // where its top-left pixel lands in the slot
};

TEST_F(WindowTest, ThumbnailIsCentredWithIntegerDivisionAndItsMarginsAreTransparent) {
    const Placement cases[] = {
        {96, 72, 0, 12}, {72, 96, 12, 0}, {95, 96, 0, 0},   {95, 95, 0, 0},
        {96, 96, 0, 0},  {1, 1, 47, 47},  {50, 21, 23, 37},
    };
    Open();
    window->AddPicture("/p/a.jpg");
    TSharpPic& picture = window->PictureList()[0];
    for (const Placement& c : cases) {
        picture.ThumbBitmap->SetSize(c.width, c.height);
        // Half-transparent on purpose: the slot takes the colour channels only.
        picture.ThumbBitmap->Clear(kThumbColour & 0x80FFFFFFu);
        window->RefreshThumbnail(0);
        const QImage slot = Slot(0);
        ASSERT_EQ(slot.size(), QSize(96, 96));
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                ASSERT_EQ(slot.pixel(x, y), inside ? kThumbColour : 0u)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(Slots(), 1);  // replaced, never appended again
}

TEST_F(WindowTest, OnlyPureWhiteOfTheThumbnailShowsTheStripThrough) {
    Open();
    window->AddPicture("/p/a.jpg");
    Bitmap32& thumb = *window->PictureList()[0].ThumbBitmap;
    thumb.SetSize(96, 96);
    thumb.Clear(0xFFFFFFFFu);
    thumb.SetPixel(10, 10, 0xFFFFFFFEu);
    thumb.SetPixel(11, 10, 0x00FFFFFFu);  // white whatever its alpha
    thumb.SetPixel(12, 10, 0x00000000u);  // black whatever its alpha
    window->RefreshThumbnail(0);
    const QImage slot = Slot(0);
    EXPECT_EQ(slot.pixel(0, 0), 0u);
    EXPECT_EQ(slot.pixel(10, 10), 0xFFFFFFFEu);
    EXPECT_EQ(slot.pixel(11, 10), 0u);
    EXPECT_EQ(slot.pixel(12, 10), 0xFF000000u);
}

TEST_F(WindowTest, PictureInAnalysisGetsABlackSquareWithoutWaitingForIt) {
    Open();
    window->AddPicture("/p/a.jpg");
    TSharpPic& picture = window->PictureList()[0];
    picture.ThumbBitmap->Clear(kThumbColour);
    std::promise<void> locked, release;
    std::thread worker([&] {
        std::lock_guard hold(picture.Lock);  // as Start holds it
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    window->RefreshThumbnail(0);
    release.set_value();
    worker.join();
    const QImage slot = Slot(0);
    EXPECT_EQ(slot.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(slot.pixel(95, 95), 0xFF000000u);
    window->RefreshThumbnail(0);
    EXPECT_EQ(Slot(0).pixel(0, 0), kThumbColour);
}

TEST_F(WindowTest, NothingIsComposedOnceTheWindowIsClosing) {
    Open();
    window->AddPicture("/p/a.jpg");
    const qint64 before = window->ThumbListViewer->Model()->SlotPixmap(0).cacheKey();
    StopRequested = true;
    window->PictureList()[0].ThumbBitmap->Clear(kThumbColour);
    window->RefreshThumbnail(0);
    window->AddPicture("/p/b.jpg");  // taken, but gets no slot
    EXPECT_EQ(window->ThumbListViewer->Model()->SlotPixmap(0).cacheKey(), before);
    EXPECT_EQ(window->PictureList().Count(), 2);
    EXPECT_EQ(Slots(), 1);
}

TEST_F(WindowTest, CaptionIsThePathShortenedTo106PixelsOfTheStripsFont) {
    Open();
    const QString shortName = "a.jpg";
    const QString longName = "/home/photographer/pictures/2024/holiday in the mountains/IMG_0042.jpg";
    window->AddPicture(shortName);
    window->AddPicture(longName);
    const QFontMetrics metrics(window->ThumbListViewer->font());
    auto caption = [&](int slot) {
        return window->ThumbListViewer->model()->index(slot, 0).data(Qt::DisplayRole).toString();
    };

    EXPECT_EQ(caption(0), shortName);
    const QString shortened = caption(1);
    EXPECT_EQ(shortened, window->ThumbListViewerGetCaption(1));
    ASSERT_TRUE(shortened.startsWith("/..."));
    const QString tail = shortened.mid(4);
    EXPECT_TRUE(longName.endsWith(tail));
    EXPECT_LE(metrics.horizontalAdvance(shortened), 106);
    // The longest end that fits: one more character would not.
    const QString longer = "/..." + longName.right(tail.size() + 1);
    EXPECT_GT(metrics.horizontalAdvance(longer), 106);

    // A new name (as Rename gives) shows at the next paint.
    window->PictureList()[0].FileName = "/p/[bad] a.jpg";
    EXPECT_EQ(caption(0), window->ThumbListViewerGetCaption(0));
    EXPECT_TRUE(caption(0).endsWith("a.jpg"));
    EXPECT_NE(caption(0), shortName);
}

class ShownWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) window->AddPicture(name);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QPoint SlotCentre(int slot) const {
        return window->ThumbListViewer->visualRect(window->ThumbListViewer->model()->index(slot, 0)).center();
    }
};

// The menu acts on the picture the user points at: a right click selects
// the slot under the pointer first; one beside the slots keeps the selection.
TEST_F(ShownWindowTest, RightClickSelectsTheSlotUnderThePointerFirst) {
    auto* strip = window->ThumbListViewer;
    EXPECT_EQ(window->SelectedPicture, -1);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, SlotCentre(1));
    EXPECT_EQ(strip->SelectedSlot(), 1);
    EXPECT_EQ(window->SelectedPicture, 1);
    QTest::mouseClick(strip->viewport(), Qt::RightButton, {}, SlotCentre(2));
    EXPECT_EQ(strip->SelectedSlot(), 2);
    EXPECT_EQ(window->SelectedPicture, 2);
    QTest::mouseClick(strip->viewport(), Qt::RightButton, {}, SlotCentre(2) + QPoint(300, 0));
    EXPECT_EQ(window->SelectedPicture, 2);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, SlotCentre(0));
    EXPECT_EQ(window->SelectedPicture, 0);
}

TEST_F(ShownWindowTest, DelAndF2WorkWhileTheStripHasTheFocus) {
    auto* strip = window->ThumbListViewer;
    const QList<QAction*> menu = strip->ContextMenu()->actions();
    ASSERT_GE(menu.size(), 2);  // the rating commands follow (RatingWindowTest)
    EXPECT_EQ(menu[0]->text(), "Delete");
    EXPECT_EQ(menu[0]->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(menu[1]->text(), "Rename");
    EXPECT_EQ(menu[1]->shortcut(), QKeySequence(Qt::Key_F2));

    QSignalSpy deletes(strip->DeleteAction(), &QAction::triggered);
    QSignalSpy renames(strip->RenameAction(), &QAction::triggered);
    strip->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->hasFocus(); }, kUiWait));
    QTest::keyClick(strip, Qt::Key_Delete);
    QTest::keyClick(strip, Qt::Key_F2);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(renames.count(), 1);

    window->TntSpeedButtonFile->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TntSpeedButtonFile->hasFocus(); }, kUiWait));
    QTest::keyClick(window->TntSpeedButtonFile, Qt::Key_Delete);
    QTest::keyClick(window->TntSpeedButtonFile, Qt::Key_F2);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(renames.count(), 1);
}

TEST_F(ShownWindowTest, StripIsOneRowScrollingSideways) {
    auto* strip = window->ThumbListViewer;
    for (int i = 0; i < 20; ++i) window->AddPicture(QStringLiteral("/p/more%1.jpg").arg(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->iconSize(), QSize(96, 96));
    EXPECT_EQ(strip->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int row = SlotCentre(0).y();
    for (int i = 1; i < Slots(); ++i) ASSERT_EQ(SlotCentre(i).y(), row) << i;
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace orlenta::test
