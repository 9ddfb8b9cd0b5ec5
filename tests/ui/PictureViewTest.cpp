// The picture views: optimal scale at the top left, background colour and
// the two kinds of scaling.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/PictureView.h"

namespace orlenta::ui {
namespace {

constexpr QRgb kCream = 0xFFFFFBF0u;

// Shown, so that the viewport takes the view's size.
PictureView& Sized(PictureView& view, int width, int height) {
    view.resize(width, height);
    view.show();
    return view;
}

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(PictureViewTest, LargerPicturesShrinkToFitSmallerOnesKeepTheirSize) {
    struct Case {
        QSize picture;
        QRect expected;  // in a 400 x 300 view
    } cases[] = {
        {{200, 100}, {0, 0, 200, 100}},                                 // smaller: own size, top left
        {{400, 300}, {0, 0, 400, 300}},                                 // exactly the view
        {{800, 300}, {0, 0, 400, 150}},                                 // too wide
        {{400, 600}, {0, 0, 200, 300}},                                 // too tall
        {{1200, 900}, {0, 0, 400, 300}}, {{401, 10}, {0, 0, 400, 10}},  // 9.975 rounds to 10
    };
    PictureView view(QColor(255, 251, 240), PictureView::Scaling::Linear);
    Sized(view, 400, 300);
    for (const Case& c : cases) {
        view.SetPicture(Filled(c.picture.width(), c.picture.height(), 0xFF000000u));
        EXPECT_EQ(view.PictureRect(), c.expected) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(PictureViewTest, BackgroundAroundThePicture) {
    PictureView view(QColor(255, 251, 240), PictureView::Scaling::Linear);
    Sized(view, 100, 80);
    view.SetPicture(Filled(40, 30, 0xFF102030u));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(shot.pixel(39, 29), 0xFF102030u);
    EXPECT_EQ(shot.pixel(40, 0), kCream);
    EXPECT_EQ(shot.pixel(0, 30), kCream);
    EXPECT_EQ(shot.pixel(99, 79), kCream);
}

// Columns alternating black and white, shrunk to half: nearest-neighbour
// keeps pure black or white, linear scaling mixes them.
bool OnlyBlackAndWhite(PictureView::Scaling scaling) {
    QImage stripes(200, 20, QImage::Format_ARGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    PictureView view(QColor(192, 220, 192), scaling);
    Sized(view, 100, 100);
    view.SetPicture(stripes);
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 100; ++x) {
        const QRgb p = shot.pixel(x, 5);
        if (p != 0xFFFFFFFFu && p != 0xFF000000u) return false;
    }
    return true;
}

TEST(PictureViewTest, NearestNeighbourKeepsPixelsLinearMixesThem) {
    EXPECT_TRUE(OnlyBlackAndWhite(PictureView::Scaling::Nearest));
    EXPECT_FALSE(OnlyBlackAndWhite(PictureView::Scaling::Linear));
}

}  // namespace
}  // namespace orlenta::ui
