// The loupe's arithmetic: a click on the fitted view names the picture pixel
// under it (in every orientation, the stored pixel that shows there), the
// loupe's window stays inside the picture at every edge, a pan stops at the
// edges, and the rectangle read around the window.
#include <gtest/gtest.h>

#include "imaging/bitmap/Orientation.h"
#include "ui/LoupeGeometry.h"

namespace orlenta::ui {
namespace {

TEST(LoupeGeometry, AClickOnTheFittedViewNamesThePixelUnderIt) {
    const struct {
        QPointF point;
        QSize fitted, picture;
        std::optional<QPoint> source;
    } cases[] = {
        {{0, 0}, {300, 200}, {6000, 4000}, QPoint(0, 0)},
        {{150, 100}, {300, 200}, {6000, 4000}, QPoint(3000, 2000)},
        {{299.75, 199.75}, {300, 200}, {6000, 4000}, QPoint(5995, 3995)},
        {{10.5, 20.2}, {100, 80}, {100, 80}, QPoint(10, 20)},       // a picture shown at its own size
        {{75, 100}, {150, 200}, {3000, 4000}, QPoint(1500, 2000)},  // upright portrait
        {{300, 10}, {300, 200}, {6000, 4000}, std::nullopt},        // beside the picture
        {{10, 200}, {300, 200}, {6000, 4000}, std::nullopt},
        {{-0.5, 10}, {300, 200}, {6000, 4000}, std::nullopt},
        {{0, 0}, {0, 0}, {6000, 4000}, std::nullopt},  // nothing shown
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourcePointAt(c.point, c.fitted, c.picture), c.source) << c.point.x() << "," << c.point.y();
}

// A stored 40 x 20 picture shown at half size, upright: the click at
// (1.25, 0.25) is upright pixel (2, 0), which each orientation takes from
// another stored pixel.
TEST(LoupeGeometry, InEveryOrientationTheClickNamesTheStoredPixelShownThere) {
    const QPoint stored[] = {{2, 0}, {37, 0}, {37, 19}, {2, 19}, {0, 2}, {0, 17}, {39, 17}, {39, 2}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QSize upright = SwapsSides(orientation) ? QSize(20, 40) : QSize(40, 20);
        const std::optional<QPoint> point = SourcePointAt({1.25, 0.25}, upright / 2, upright);
        ASSERT_EQ(point, QPoint(2, 0)) << orientation;
        const PixelRect from = StoredRect({point->x(), point->y(), 1, 1}, orientation, 40, 20);
        EXPECT_EQ(QPoint(from.x, from.y), stored[orientation - 1]) << orientation;
        EXPECT_EQ(from.width, 1);
        EXPECT_EQ(from.height, 1);
    }
}

TEST(LoupeGeometry, TheWindowIsCentredAsFarAsTheEdgesLet) {
    const QSize picture(6000, 4000);
    const struct {
        QPoint centre;
        QSize view, picture;
        PixelRect window;
    } cases[] = {
        {{3000, 2000}, {800, 600}, picture, {2600, 1700, 800, 600}},
        {{3000, 2000}, {801, 601}, picture, {2600, 1700, 801, 601}},
        {{10, 10}, {800, 600}, picture, {0, 0, 800, 600}},                // top left
        {{5990, 3990}, {800, 600}, picture, {5200, 3400, 800, 600}},      // bottom right
        {{5990, 10}, {800, 600}, picture, {5200, 0, 800, 600}},           // top right
        {{250, 100}, {800, 600}, {500, 4000}, {0, 0, 500, 600}},          // narrower than the view
        {{250, 100}, {800, 600}, {500, 300}, {0, 0, 500, 300}},           // smaller than the view
        {{3000, 2000}, {1566, 1200}, picture, {2217, 1400, 1566, 1200}},  // a view at scale 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoupeRect(c.centre, c.view, c.picture), c.window) << c.centre.x() << "," << c.centre.y();
}

TEST(LoupeGeometry, APanStopsAtTheEdges) {
    const QSize picture(6000, 4000);
    const PixelRect window{2600, 1700, 800, 600};
    EXPECT_EQ(MoveLoupe(window, {-100, 50}, picture), (PixelRect{2500, 1750, 800, 600}));
    EXPECT_EQ(MoveLoupe(window, {-3000, -3000}, picture), (PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(MoveLoupe(window, {10000, 10000}, picture), (PixelRect{5200, 3400, 800, 600}));
    // A window as wide as the picture cannot move sideways.
    EXPECT_EQ(MoveLoupe({0, 100, 500, 600}, {40, 40}, {500, 4000}), (PixelRect{0, 140, 500, 600}));
    EXPECT_EQ(ArrowStep(1, 0, window), QPoint(200, 0));
    EXPECT_EQ(ArrowStep(0, -1, window), QPoint(0, -150));
    EXPECT_EQ(ArrowStep(-1, 0, {0, 0, 3, 3}), QPoint(-1, 0));
}

TEST(LoupeGeometry, TheReadReachesHalfAWindowFurtherInsideThePicture) {
    const QSize picture(6000, 4000);
    const PixelRect middle{2600, 1700, 800, 600};
    const PixelRect read = ReadAround(middle, picture);
    EXPECT_EQ(read, (PixelRect{2200, 1400, 1600, 1200}));
    EXPECT_EQ(ReadAround({0, 0, 800, 600}, picture), (PixelRect{0, 0, 1200, 900}));
    EXPECT_EQ(ReadAround({5200, 3400, 800, 600}, picture), (PixelRect{4800, 3100, 1200, 900}));
    EXPECT_TRUE(Holds(read, middle));
    EXPECT_TRUE(Holds(read, MoveLoupe(middle, {400, 300}, picture)));
    EXPECT_FALSE(Holds(read, MoveLoupe(middle, {401, 0}, picture)));
    EXPECT_FALSE(Holds(read, MoveLoupe(middle, {0, -301}, picture)));
}

}  // namespace
}  // namespace orlenta::ui
