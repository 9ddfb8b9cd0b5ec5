// The whole analysis on the fast paths against the reference paths: the same
// cells, scores, mean and map, bit for bit, on noise and photo-like pictures
// of awkward sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisFixtures.h"
#include "batch/PictSt.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/Parallel.h"

namespace orlenta {
namespace {

struct Result {
    std::vector<uint8_t> cells;  // every field of every cell, as bytes
    uint64_t mean = 0;
    std::vector<uint32_t> map;
    int mapWidth = 0, mapHeight = 0;
};

void PhotoLike(Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            auto channel = [&](int c) {
                double v =
                    110 + 90 * std::sin(x * 0.02 + c) * std::cos(y * 0.03) + 40 * std::sin(x * 1.3 + y * 0.7 * c);
                if (y > bitmap.Height() / 2) v = 200 + 10 * std::sin(x * 0.01);  // a soft, red-heavy half
                return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
            };
            bitmap.SetPixel(x, y, 0xFF000000u | channel(2) << 16 | channel(1) << 8 | channel(0));
        }
}

Result Analyse(const Bitmap32& picture, bool reference, int mapWidth, int mapHeight,
               int threads = AnalysisOptions{}.threads) {
    TSharpPic pic;
    pic.Options.reference = reference;
    pic.Options.threads = threads;
    pic.SourceBitmap = std::make_unique<Bitmap32>(picture);
    pic.MapBitmap->SetSize(mapWidth, mapHeight);
    pic.ComputeScores();
    pic.SmoothScores(3);
    pic.DrawMap();
    Result r;
    r.cells.resize(pic.Cells.Count() * sizeof(CellSample));
    if (!r.cells.empty()) std::memcpy(r.cells.data(), pic.Cells.begin(), r.cells.size());
    r.mean = std::bit_cast<uint64_t>(pic.MeanScore);
    r.mapWidth = pic.MapBitmap->Width();
    r.mapHeight = pic.MapBitmap->Height();
    r.map.assign(pic.MapBitmap->Bits(), pic.MapBitmap->Bits() + size_t(r.mapWidth) * r.mapHeight);
    return r;
}

TEST(FastAnalysisTest, SameCellsMeanAndMapAsTheReference) {
    struct Case {
        int width, height, mapWidth, mapHeight;
        bool photo;
    };
    const Case cases[] = {{6, 6, 20, 20, false},      {7, 11, 20, 20, false},   {17, 13, 8, 8, false},
                          {64, 48, 1200, 900, false}, {101, 67, 40, 30, false}, {263, 197, 120, 90, true},
                          {640, 481, 120, 90, true},  {211, 400, 0, 0, true}};
    for (const Case& c : cases) {
        Bitmap32 picture(c.width, c.height);
        if (c.photo)
            PhotoLike(picture);
        else
            test::FillNoise(picture, c.width * 1000 + c.height);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        const Result reference = Analyse(picture, true, c.mapWidth, c.mapHeight);
        const Result fast = Analyse(picture, false, c.mapWidth, c.mapHeight);
        EXPECT_EQ(fast.cells, reference.cells) << what;
        EXPECT_EQ(fast.mean, reference.mean) << what;
        EXPECT_EQ(fast.mapWidth, reference.mapWidth) << what;
        EXPECT_EQ(fast.mapHeight, reference.mapHeight) << what;
        EXPECT_EQ(fast.map, reference.map) << what;
    }
}

// The analysis may use one thread (the window's worker) or several: the
// results are the same.
TEST(FastAnalysisTest, TheThreadCountDoesNotChangeTheResult) {
    Bitmap32 picture(301, 257);
    PhotoLike(picture);
    const Result one = Analyse(picture, false, 120, 90, 1);
    const Result five = Analyse(picture, false, 120, 90, 5);
    EXPECT_EQ(one.cells, five.cells);
    EXPECT_EQ(one.mean, five.mean);
    EXPECT_EQ(one.map, five.map);
}

TEST(FastAnalysisTest, TooSmallPicturesFailAsBefore) {
    for (int side : {2, 5}) {
        TSharpPic pic;
        test::SetSource(pic, side, 9);
        if (side == 2)
            EXPECT_THROW(pic.ComputeScores(), RangeError);
        else
            EXPECT_THROW(pic.ComputeScores(), FloatError);
        EXPECT_EQ(pic.MeanScore, 0.0);
        EXPECT_FALSE(pic.BlurBitmap);
    }
}

}  // namespace
}  // namespace orlenta
