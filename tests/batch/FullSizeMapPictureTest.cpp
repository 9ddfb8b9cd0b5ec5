// The analysis keeps the map's colours at 100 % for the loupe: one per inner
// cell, by the map's thresholds (above 4.3 green, above 3.2 yellow, else
// red), the fast way and the plain way alike, still there after Compact; the
// scoring tool's scores-only run does without it.
#include <gtest/gtest.h>

#include <random>

#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

// Noise on the left half, a soft shading on the right: all three colours.
Bitmap32 HalfSharp(int width, int height) {
    Bitmap32 picture(width, height);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t shade = 60 + static_cast<uint32_t>((x + y) / 4);
            picture.SetPixel(
                x, y,
                x < width / 2 ? 0xFF000000u | (random() & 0xFFFFFFu) : 0xFF000000u | shade << 16 | shade << 8 | shade);
        }
    return picture;
}

TEST(FullSizeMapPicture, EveryInnerCellKeepsItsMapColourPastCompact) {
    test::TempFolder folder;
    test::WriteJpeg(folder.File("a.jpg"), HalfSharp(150, 120), 95);
    for (const bool reference : {false, true}) {
        TSharpPic pic;
        pic.FileName = QString::fromStdString(folder.File("a.jpg"));
        pic.ThumbWidth = pic.ThumbHeight = 96;
        pic.WorkWidth = 1200;
        pic.WorkHeight = 900;
        pic.Options.reference = reference;
        pic.State.Set(kStateWait);
        pic.Start();
        ASSERT_EQ(pic.State, kStateFinish);
        ASSERT_NE(pic.FullMap, nullptr) << reference;
        const FullSizeMap& map = *pic.FullMap;
        ASSERT_EQ(map.InnerRows(), pic.Cells.Rows() - 2);
        ASSERT_EQ(map.InnerColumns(), pic.Cells.Columns() - 2);
        int seen[3] = {};
        for (int r = 0; r < map.InnerRows(); ++r)
            for (int c = 0; c < map.InnerColumns(); ++c) {
                const double score = pic.Cells[r + 1][c + 1].Score;
                const int expected = score > 4.3 ? 0 : score > 3.2 ? 1 : 2;
                ASSERT_EQ(map.Shade(r, c), expected) << r << "," << c << " reference " << reference;
                ++seen[expected];
            }
        EXPECT_GT(seen[0], 0);
        EXPECT_GT(seen[2], 0);
        pic.Compact();
        ASSERT_NE(pic.FullMap, nullptr);
        EXPECT_EQ(pic.FullMap->InnerRows(), 37);  // 120 / 3 - 1 = 39 centres, less the two edges
    }
}

TEST(FullSizeMapPicture, TheScoresAloneKeepNoMap) {
    test::TempFolder folder;
    test::WriteJpeg(folder.File("a.jpg"), HalfSharp(60, 45), 95);
    TSharpPic pic;
    pic.FileName = QString::fromStdString(folder.File("a.jpg"));
    pic.ScoresOnly = true;
    pic.State.Set(kStateWait);
    pic.Start();
    ASSERT_EQ(pic.State, kStateFinish);
    EXPECT_EQ(pic.FullMap, nullptr);
}

}  // namespace
}  // namespace orlenta
