#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnalysisFixtures.h"
#include "analysis/map/DrawMap.h"
#include "analysis/map/MapBase.h"
#include "analysis/map/ResultColours.h"
#include "batch/PictSt.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using test::FillNoise;
using test::SetSource;

TEST(MapColour, BandsAreBoundedByTheDecimalsThemselves) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double score;
        uint32_t colour;
    };
    const Case cases[] = {
        {0.0, 0xFFFF0000u},
        {3.19, 0xFFFF0000u},
        {std::nextafter(3.2, 0.0), 0xFFFF0000u},  // below 3.2
        {3.2, 0xFFFFFF00u},                       // the double nearest 3.2 lies above it
        {std::nextafter(3.2, inf), 0xFFFFFF00u},
        {std::nextafter(4.3, 0.0), 0xFFFFFF00u},
        {4.3, 0xFFFFFF00u},  // the double nearest 4.3 lies below it
        {std::nextafter(4.3, inf), 0xFF007F00u},
        {4.31, 0xFF007F00u},
        {29.3, 0xFF007F00u},
    };
    for (const Case& c : cases) EXPECT_EQ(MapColour(c.score), c.colour) << std::hexfloat << c.score;
}

// A picture whose map box holds it whole, so that the fitting is a plain
// copy and the painted pixels can be checked one by one.
void PrepareMap(TSharpPic& picture, int width, int height) {
    SetSource(picture, width, height);
    FillNoise(*picture.SourceBitmap, 21);
    picture.MapBitmap = std::make_unique<Bitmap32>(1200, 900);
    picture.BuildGrid();
    for (CellSample& cell : picture.Cells) cell.Score = 29.0;  // edge cells: never painted
}

TEST(DrawMap, OnlyInnerCellsGetASquareOfTheirColour) {
    const struct {
        double score;
        uint32_t colour;
    } cases[] = {{5.0, 0xFF007F00u}, {4.0, 0xFFFFFF00u}, {1.0, 0xFFFF0000u}};
    for (const auto& c : cases) {
        TSharpPic picture;
        PrepareMap(picture, 12, 12);
        picture.Cells[1][1].Score = c.score;
        picture.DrawMap();
        const Bitmap32& map = *picture.MapBitmap;
        ASSERT_EQ(map.Width(), 12);
        ASSERT_EQ(map.Height(), 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool painted = (x == 3 || x == 4) && (y == 3 || y == 4);
                EXPECT_EQ(map.Pixel(x, y), painted ? c.colour : picture.SourceBitmap->Pixel(x, y)) << x << ", " << y;
            }
    }
}

TEST(DrawMap, SquaresLeaveEveryThirdLineOfThePicture) {
    TSharpPic picture;
    PrepareMap(picture, 20, 17);  // 5 x 4 cells, 3 x 2 inner
    for (int i = 1; i < 3; ++i)
        for (int j = 1; j < 4; ++j) picture.Cells[i][j].Score = 0.0;
    picture.DrawMap();
    const Bitmap32& map = *picture.MapBitmap;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool painted = x >= 3 && x <= 10 && x % 3 != 2 && y >= 3 && y <= 7 && y % 3 != 2;
            EXPECT_EQ(map.Pixel(x, y), painted ? 0xFFFF0000u : picture.SourceBitmap->Pixel(x, y)) << x << ", " << y;
        }
}

TEST(DrawMap, GridWithoutInnerCellsLeavesThePictureUnpainted) {
    TSharpPic picture;
    PrepareMap(picture, 9, 9);
    picture.DrawMap();
    ASSERT_EQ(picture.MapBitmap->Width(), 9);
    ASSERT_EQ(picture.MapBitmap->Height(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(picture.MapBitmap->Pixel(x, y), picture.SourceBitmap->Pixel(x, y));
}

TEST(DrawMap, MapIsFittedIntoTheBoxAndTheSourceKept) {
    TSharpPic picture;
    PrepareMap(picture, 40, 30);
    const Bitmap32 before = *picture.SourceBitmap;
    picture.MapBitmap = std::make_unique<Bitmap32>(20, 20);
    picture.DrawMap();
    EXPECT_EQ(picture.MapBitmap->Width(), 20);
    EXPECT_EQ(picture.MapBitmap->Height(), 15);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(picture.SourceBitmap->Pixel(x, y), before.Pixel(x, y));
}

// A grid of 30 x 20 cells over noise with scores in all three bands, and
// its map's base as the reading of the picture makes it, for a 40 x 30 box.
struct HandedBase {
    TSharpPic picture;
    std::unique_ptr<MapBaseSums> base;
    HandedBase() {
        SetSource(picture, 96, 66);
        FillNoise(*picture.SourceBitmap, 5);
        picture.BuildGrid();
        int k = 0;
        for (CellSample& cell : picture.Cells) cell.Score = (k++ % 7) * 0.9;  // 0 to 5.4
        Bitmap32 work(40, 30);
        const Bitmap32& source = *picture.SourceBitmap;
        EXPECT_TRUE(FitWithMapBase(
            source.Width(), source.Height(), [&](int y, uint32_t*) { return source.ScanLine(y); }, picture.Grid(), work,
            2, base));
    }
};

TEST(DrawMap, FromAHandedBaseWithoutThePictureAsThePlainWay) {
    HandedBase made;
    TSharpPic& picture = made.picture;
    ASSERT_TRUE(made.base);
    Bitmap32 plain(40, 30);
    DrawMapPlain(*picture.SourceBitmap, picture.Grid(), picture.Cells, plain, AnalysisOptions{});
    picture.MapBitmap = std::make_unique<Bitmap32>(40, 30);
    picture.MapBase = std::move(made.base);
    picture.SourceBitmap.reset();  // the base alone must do
    picture.DrawMap();
    ASSERT_EQ(picture.MapBitmap->Width(), plain.Width());
    ASSERT_EQ(picture.MapBitmap->Height(), plain.Height());
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            ASSERT_EQ(picture.MapBitmap->Pixel(x, y), plain.Pixel(x, y)) << x << ", " << y;
}

TEST(DrawMap, ABaseFittedIntoAnotherBoxIsRefused) {
    HandedBase made;
    made.picture.MapBitmap = std::make_unique<Bitmap32>(20, 20);
    made.picture.MapBase = std::move(made.base);
    EXPECT_THROW(made.picture.DrawMap(), AssertionError);
}

TEST(DrawMap, ANewGridDropsTheBaseOfTheOldOne) {
    HandedBase made;
    made.picture.MapBase = std::move(made.base);
    made.picture.BuildGrid();
    EXPECT_FALSE(made.picture.MapBase);
}

}  // namespace
}  // namespace orlenta
