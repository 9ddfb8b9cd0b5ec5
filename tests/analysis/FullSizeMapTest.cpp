// The map at 100 % for the loupe: its two-bit shades hold every colour at
// every place in a byte, and the squares it paints on a rectangle of the
// upright picture are those a plain painting of the whole stored picture
// shows there once turned upright, in every orientation.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/grid/Grid.h"
#include "analysis/map/FullSizeMap.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Orientation.h"

namespace orlenta {
namespace {

constexpr uint32_t kGreen = 0xFF007F00, kYellow = 0xFFFFFF00, kRed = 0xFFFF0000;

struct Grid {
    std::vector<int32_t> rows, columns;
    CellGrid cells;
    InnerShades shades;
    Grid(int width, int height) {
        BuildGrid(width, height, 3, rows, columns, cells);
        shades.SizeFor(cells);
    }
    GridLines Lines() const { return {rows, columns, 3}; }
};

Bitmap32 Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Bitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return bitmap;
}

Bitmap32 Cut(const Bitmap32& picture, const PixelRect& r) {
    Bitmap32 out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) out.SetPixel(x, y, picture.Pixel(r.x + x, r.y + y));
    return out;
}

std::vector<uint32_t> Pixels(const Bitmap32& bitmap) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
    return pixels;
}

TEST(FullSizeMap, KeepsEveryShadeAtEveryPlaceOfAByte) {
    Grid grid(3 * 9, 3 * 7);  // 8 x 6 centres: 6 x 4 inner cells, 24 shades
    for (size_t i = 0; i < grid.shades.shades.size(); ++i)
        grid.shades.shades.data()[i] = static_cast<uint8_t>((i * 7 / 3) % 3);
    const FullSizeMap map(grid.Lines(), grid.shades, 27, 21, 1);
    ASSERT_EQ(map.InnerRows(), 4);
    ASSERT_EQ(map.InnerColumns(), 6);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(map.Shade(r, c), ((r * 6 + c) * 7 / 3) % 3) << r << "," << c;
}

// A stored 15 x 12 picture has centres at x 1, 4, 7, 10 and y 1, 4, 7: two
// inner cells, squares x 3-4 and 6-7, y 3-4. Turned a quarter clockwise
// (orientation 6, upright 12 x 15) they lie at x 7-8, y 3-4 and 6-7.
TEST(FullSizeMap, PaintsTheSquaresWhereTheTurnPutsThem) {
    Grid grid(15, 12);
    ASSERT_EQ(grid.shades.shades.size(), 2u);
    grid.shades.shades.data()[0] = 0;  // green
    grid.shades.shades.data()[1] = 2;  // red
    const FullSizeMap map(grid.Lines(), grid.shades, 15, 12, 6);
    Bitmap32 region(2, 6);  // upright x 7-8, y 2-7
    region.FillRect(0, 0, 2, 6, 0xFF123456);
    map.Paint({7, 2, 2, 6}, region);
    const std::vector<uint32_t> expected = {0xFF123456, 0xFF123456, kGreen, kGreen, kGreen, kGreen,
                                            0xFF123456, 0xFF123456, kRed,   kRed,   kRed,   kRed};
    EXPECT_EQ(Pixels(region), expected);
}

// The whole stored picture painted square by square, turned upright and cut:
// the reference for every rectangle, in every orientation.
TEST(FullSizeMap, AnyRectangleMatchesTheWholeMapTurnedUpright) {
    const int width = 41, height = 29;
    Grid grid(width, height);
    std::mt19937 random(7);
    for (uint8_t& shade : grid.shades.shades) shade = static_cast<uint8_t>(random() % 3);
    const Bitmap32 stored = Noise(width, height, 11);
    Bitmap32 painted = stored;
    const uint32_t colours[3] = {kGreen, kYellow, kRed};
    for (size_t i = 1; i + 1 < grid.rows.size(); ++i)
        for (size_t j = 1; j + 1 < grid.columns.size(); ++j) {
            const int x = grid.columns[j], y = grid.rows[i];
            const uint8_t shade = grid.shades.shades.data()[(i - 1) * (grid.columns.size() - 2) + (j - 1)];
            painted.FillRect(x - 1, y - 1, x + 1, y + 1, colours[shade]);
        }
    for (int orientation = 1; orientation <= 8; ++orientation) {
        Bitmap32 upright = stored, uprightPainted = painted;
        TurnUpright(upright, orientation);
        TurnUpright(uprightPainted, orientation);
        const FullSizeMap map(grid.Lines(), grid.shades, width, height, orientation);
        const int w = upright.Width(), h = upright.Height();
        const PixelRect rects[] = {{0, 0, w, h},
                                   {5, 4, 10, 7},
                                   {0, 0, 1, 1},
                                   {w - 3, h - 5, 3, 5},
                                   {2, 0, 1, h},
                                   {0, 3, w, 2},
                                   {w / 2, h / 2, w - w / 2, h - h / 2}};
        for (const PixelRect& r : rects) {
            Bitmap32 region = Cut(upright, r);
            map.Paint(r, region);
            EXPECT_EQ(Pixels(region), Pixels(Cut(uprightPainted, r)))
                << "orientation " << orientation << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    }
}

TEST(FullSizeMap, APictureWithoutInnerCellsPaintsNothing) {
    Grid grid(9, 9);  // 2 x 2 centres, no inner cell
    const FullSizeMap map(grid.Lines(), grid.shades, 9, 9, 1);
    Bitmap32 region = Noise(9, 9, 3);
    const std::vector<uint32_t> before = Pixels(region);
    map.Paint({0, 0, 9, 9}, region);
    EXPECT_EQ(Pixels(region), before);
}

}  // namespace
}  // namespace orlenta
