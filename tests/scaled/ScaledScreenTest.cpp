// On a screen scaled by 2 every picture still lands on the screen's own
// pixels: the views one to one (or shrunk, never enlarged), each thumbnail
// pixel a 2 x 2 square; and the window opens inside the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>

#include "ui/PictureView.h"
#include "ui/ThumbStrip.h"
#include "ui/Unit2.h"

namespace orlenta::ui {
namespace {

constexpr QRgb kCream = 0xFFFFFBF0u;

// Columns alternating black and white: any smoothing shows as grey.
QImage Stripes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return image;
}

TEST(ScaledScreen, TheScaleIsTwo) { EXPECT_EQ(qApp->devicePixelRatio(), 2.0); }

TEST(ScaledScreen, ASmallerPictureIsShownOneToOneInTheScreensPixels) {
    PictureView view(QColor(255, 251, 240), PictureView::Scaling::Linear);
    view.resize(400, 300);  // 800 x 600 pixels of the screen
    view.show();
    view.SetPicture(Stripes(600, 300));
    EXPECT_EQ(view.DeviceRect(), QRect(0, 0, 600, 300));
    EXPECT_EQ(view.PictureRect(), QRect(0, 0, 300, 150));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(800, 600));
    for (int x = 0; x < 600; ++x) ASSERT_EQ(shot.pixel(x, 100), x % 2 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    EXPECT_EQ(shot.pixel(600, 100), kCream);
    EXPECT_EQ(shot.pixel(10, 300), kCream);
}

TEST(ScaledScreen, ALargerPictureShrinksToTheScreensPixelsNotToTheViewsUnits) {
    PictureView view(QColor(255, 251, 240), PictureView::Scaling::Nearest);
    view.resize(400, 300);
    view.show();
    view.SetPicture(Stripes(1600, 600));
    EXPECT_EQ(view.DeviceRect(), QRect(0, 0, 800, 300));
    EXPECT_EQ(view.PictureRect(), QRect(0, 0, 400, 150));
    // Halved with nearest neighbours: every other column, all black.
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 800; ++x) ASSERT_EQ(shot.pixel(x, 100), 0xFF000000u) << x;
}

TEST(ScaledScreen, EachThumbnailPixelIsATwoByTwoSquare) {
    ThumbStripView strip;
    QImage slot(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) slot.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 2 ? 255 : 0));
    strip.Model()->SetSlot(0, slot);
    const QIcon icon = strip.Model()->data(strip.Model()->index(0), Qt::DecorationRole).value<QIcon>();
    const QImage shown = icon.pixmap(QSize(96, 96), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(192, 192));
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x) ASSERT_EQ(shown.pixel(x, y), slot.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(ScaledScreen, StartGeometryLeavesRoomForTheFrame) {
    struct Case {
        QRect available;
        int titleBar;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1050}, 24, {568, 255, 783, 540}},  // room enough: centred
        {{0, 0, 640, 468}, 24, {8, 32, 624, 428}},       // 1280 x 1000 at scale 2, less a panel
        {{0, 40, 800, 600}, 30, {8, 78, 783, 540}},      // centred, the title bar would be cut off
    };
    for (const Case& c : cases) EXPECT_EQ(StartGeometry(c.available, c.titleBar), c.expected) << c.available.height();
}

TEST(ScaledScreen, TheWindowOpensInsideTheScreen) {
    TTntForm2 window({});
    const QRect available = window.screen()->availableGeometry();
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GE(window.geometry().top() - titleBar, available.top());
    EXPECT_LE(window.geometry().bottom(), available.bottom());
    EXPECT_GE(window.geometry().left(), available.left());
    EXPECT_LE(window.geometry().right(), available.right());
    StopRequested = true;
    window.close();
    window.Batch().Shutdown();
    StopRequested = false;
}

}  // namespace
}  // namespace orlenta::ui
