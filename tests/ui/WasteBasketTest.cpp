// The waste-basket mark and its blending: the exact integer mix per
// channel, the placement at (4, 12), clipping at every edge.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "ui/WasteBasket.h"

namespace orlenta::ui {
namespace {

TEST(WasteBasketBlendTest, MixesEachChannelByTheSourceAlphaRoundedToNearest) {
    struct Case {
        uint32_t source, dest, expected;
        const char* why;
    };
    const Case cases[] = {
        {0x00FF00FF, 0xFF123456, 0xFF123456, "alpha 0 leaves the pixel"},
        {0xFF102030, 0xFFABCDEF, 0xFF102030, "alpha 255 replaces it"},
        {0xFF102030, 0x00ABCDEF, 0xFF102030, "alpha 255 over a transparent pixel makes it opaque"},
        {0x80FF0000, 0xFF0000FF, 0xFF80007F, "255*128/255 = 128 red, 255*127/255 = 127 blue"},
        {0x80010000, 0xFF000000, 0xFF010000, "1*128/255 = 0.502 rounds up to 1"},
        {0x80000000, 0xFF000001, 0xFF000000, "1*127/255 = 0.498 rounds down to 0"},
        {0x80000000, 0xFF000200, 0xFF000100, "2*127/255 = 0.996 rounds up to 1"},
        {0x80C86432, 0xFF3264C8, 0xFF7D647D, "125.29 -> 125, 100, 124.71 -> 125"},
        {0x01FFFFFF, 0xFF000000, 0xFF010101, "255*1/255 = 1"},
        {0xFE000000, 0xFFFFFFFF, 0xFF010101, "255*1/255 = 1 of the thumbnail left"},
        {0x80FFFFFF, 0x00000000, 0x80808080, "over nothing: alpha 128, colour 255*128/255 = 128"},
        {0x80000000, 0x80000000, 0xC0000000, "alpha 128 + 128*127/255 = 191.75 -> 192"},
    };
    for (const Case& c : cases) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", BlendPixel(c.source, c.dest));
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08X", c.expected);
        EXPECT_STREQ(text, expected) << c.why;
    }
}

// A source whose every pixel says where it came from, opaque, so that the
// destination shows exactly which source pixel landed where.
Bitmap32 NumberedSource(int width, int height) {
    Bitmap32 source(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) source.SetPixel(x, y, 0xFF000000u | (x + 1) << 8 | (y + 1));
    return source;
}

TEST(WasteBasketBlendTest, PlacesTheSourceAtItsCornerAndClipsAtEveryEdge) {
    const Bitmap32 source = NumberedSource(3, 2);
    struct Case {
        int x, y, changed;
    };
    const Case cases[] = {
        {0, 0, 6},
        {2, 1, 6},
        {4, 4, 2},
        {5, 0, 2},
        {-2, -1, 1},
        {-1, 3, 4},
        {6, 0, 0},
        {0, 5, 0},
        {-3, 0, 0},
        {0, -2, 0},
        {INT_MAX, 0, 0},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX - 1, INT_MAX - 1, 0},
    };
    const uint32_t ground = 0xFF808080;
    for (const Case& c : cases) {
        Bitmap32 dest(6, 5);
        dest.Clear(ground);
        BlendOver(dest, source, c.x, c.y);
        int changed = 0;
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const int64_t sx = int64_t{x} - c.x, sy = int64_t{y} - c.y;
                const bool covered = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                const uint32_t want = covered ? source.Pixel(static_cast<int>(sx), static_cast<int>(sy)) : ground;
                EXPECT_EQ(dest.Pixel(x, y), want) << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
                changed += covered;
            }
        EXPECT_EQ(changed, c.changed) << c.x << "," << c.y;
    }
    Bitmap32 empty;
    BlendOver(empty, source, 0, 0);
    EXPECT_TRUE(empty.Empty());
}

TEST(WasteBasketMarkTest, IsARedBasketWithAGreyRimOnATransparentGround) {
    const Bitmap32& mark = WasteBasketMark();
    ASSERT_EQ(mark.Width(), 48);
    ASSERT_EQ(mark.Height(), 56);
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 55}, {47, 55}, {24, 1}, {1, 40}})
        EXPECT_EQ(mark.Pixel(x, y) >> 24, 0u) << "ground at " << x << "," << y;

    const uint32_t body = mark.Pixel(20, 34);
    EXPECT_EQ(body >> 24, 255u);
    EXPECT_GT(body >> 16 & 0xFF, 150u);
    EXPECT_LT(body >> 8 & 0xFF, 80u);
    EXPECT_LT(body & 0xFF, 80u);

    const uint32_t rim = mark.Pixel(24, 11);
    EXPECT_EQ(rim >> 24, 255u);
    EXPECT_EQ(rim >> 16 & 0xFF, rim >> 8 & 0xFF);
    EXPECT_EQ(rim >> 8 & 0xFF, rim & 0xFF);
    EXPECT_GT(rim & 0xFF, 100u);

    // Soft edges, with straight alpha: a half-covered edge pixel keeps the
    // edge's colour instead of being darkened towards black.
    int soft = 0;
    for (int y = 0; y < mark.Height(); ++y)
        for (int x = 0; x < mark.Width(); ++x) {
            const uint32_t pixel = mark.Pixel(x, y);
            const uint32_t alpha = pixel >> 24;
            if (alpha == 0 || alpha == 255) continue;
            ++soft;
            if (alpha < 64) continue;
            const uint32_t brightest = std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF});
            EXPECT_GE(brightest, 80u) << x << "," << y;
        }
    EXPECT_GT(soft, 40);
}

TEST(WasteBasketMarkTest, DrawnAtFourTwelveOverTheThumbnail) {
    const Bitmap32& mark = WasteBasketMark();
    const uint32_t ground = 0xFF2040A0;
    Bitmap32 thumb(96, 72);
    thumb.Clear(ground);
    DrawWasteBasket(thumb);
    int opaque = 0;
    for (int y = 0; y < thumb.Height(); ++y)
        for (int x = 0; x < thumb.Width(); ++x) {
            const int mx = x - 4, my = y - 12;
            const bool inside = mx >= 0 && mx < 48 && my >= 0 && my < 56;
            const uint32_t alpha = inside ? mark.Pixel(mx, my) >> 24 : 0;
            if (alpha == 0) {
                EXPECT_EQ(thumb.Pixel(x, y), ground) << x << "," << y;
            } else if (alpha == 255) {
                EXPECT_EQ(thumb.Pixel(x, y), mark.Pixel(mx, my)) << x << "," << y;
                ++opaque;
            }
        }
    EXPECT_GT(opaque, 1000);
}

TEST(WasteBasketMarkTest, ClippedToASmallThumbnail) {
    const Bitmap32& mark = WasteBasketMark();
    Bitmap32 thumb(30, 40);
    thumb.Clear(0xFF000000);
    DrawWasteBasket(thumb);
    // The thumbnail's last row is row 27 of the mark, its last column the
    // mark's column 25: the body, cut in the middle.
    int checked = 0;
    for (int x = 4; x < 30; ++x) {
        if (mark.Pixel(x - 4, 27) >> 24 != 255) continue;
        EXPECT_EQ(thumb.Pixel(x, 39), mark.Pixel(x - 4, 27)) << x;
        ++checked;
    }
    EXPECT_GT(checked, 15);
    EXPECT_EQ(thumb.Pixel(29, 39), mark.Pixel(25, 27));
    EXPECT_EQ(thumb.Pixel(3, 39), 0xFF000000u);

    Bitmap32 none;
    DrawWasteBasket(none);
    EXPECT_TRUE(none.Empty());
}

}  // namespace
}  // namespace orlenta::ui
