// The fast resampler against the reference, byte for byte: reductions of
// many sizes and ratios (beyond 512 times too), enlargements, pictures whose
// negative lobes overshoot both ends, every channel including alpha, and the
// fitting through rows made on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "imaging/resample/CubicResampler.h"
#include "imaging/resample/FastResampler.h"
#include "util/Parallel.h"

namespace orlenta {
namespace {

Bitmap32 Noise(int width, int height, uint32_t seed) {
    Bitmap32 bitmap(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            bitmap.SetPixel(x, y, state ^ (state << 13));
        }
    return bitmap;
}

// Black and white stripes of varying width: the kernel's lobes push sums
// below 0 and above 255 next to every edge.
Bitmap32 Stripes(int width, int height) {
    Bitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, ((x / (1 + y % 7)) % 2) ? 0xFFFFFFFFu : 0x00000000u);
    return bitmap;
}

std::vector<uint32_t> PixelsOf(const Bitmap32& b) {
    return {b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height()};
}

RowSource RowsOf(const Bitmap32& source) {
    return [&source](int y, uint32_t*) { return source.ScanLine(y); };
}

TEST(FastResamplerTest, MatchesTheReferenceForManySizes) {
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = {{1, 1, 1, 1},        {2, 2, 1, 1},     {17, 5, 3, 2},        {97, 89, 13, 7},
                          {1000, 3, 96, 1},    {1300, 2, 1, 2},  {600, 7, 1, 7},       {7, 600, 7, 1},
                          {3, 3, 7, 5},        {13, 11, 40, 29}, {257, 131, 256, 130}, {640, 480, 96, 72},
                          {501, 333, 167, 111}};
    for (const Case& c : cases) {
        for (const Bitmap32& source : {Noise(c.sw, c.sh, c.sw * 7 + c.th), Stripes(c.sw, c.sh)}) {
            const std::string what = std::to_string(c.sw) + " x " + std::to_string(c.sh) + " to " +
                                     std::to_string(c.tw) + " x " + std::to_string(c.th);
            ASSERT_TRUE(FastResampleExact(c.sw, c.sh, c.tw, c.th)) << what;
            Bitmap32 reference(c.tw, c.th), fast(c.tw, c.th);
            ResampleCubic(source, reference);
            for (int threads : {1, 3}) {
                fast.Clear(0x12345678u);
                ResampleRowsFast(c.sw, c.sh, RowsOf(source), fast, threads);
                ASSERT_EQ(PixelsOf(reference), PixelsOf(fast)) << what << " on " << threads << " threads";
            }
        }
    }
}

// FitRowsFast decides the size as FitPicture does and draws the same bytes,
// whether it resamples or copies, with rows made into its scratch memory.
TEST(FastResamplerTest, FitFromRowsMatchesFitPicture) {
    struct Case {
        int sw, sh, bw, bh;
    };
    const Case cases[] = {{400, 300, 120, 90}, {300, 400, 120, 90}, {80, 60, 120, 90},
                          {120, 90, 0, 0},     {1000, 1, 96, 96},   {301, 211, 96, 96}};
    for (const Case& c : cases) {
        Bitmap32 source = Noise(c.sw, c.sh, 99);
        Bitmap32 reference(c.bw, c.bh), fast(c.bw, c.bh);
        FitPicture(source, reference, AnalysisOptions{.reference = true});
        const RowSource copied = [&source](int y, uint32_t* scratch) {
            std::copy_n(source.ScanLine(y), source.Width(), scratch);
            return static_cast<const uint32_t*>(scratch);
        };
        const std::string what = std::to_string(c.sw) + " x " + std::to_string(c.sh);
        ASSERT_TRUE(FitRowsFast(c.sw, c.sh, copied, fast, 2)) << what;
        ASSERT_EQ(fast.Width(), reference.Width()) << what;
        ASSERT_EQ(fast.Height(), reference.Height()) << what;
        EXPECT_EQ(PixelsOf(reference), PixelsOf(fast)) << what;
        EXPECT_EQ(fast.Resampler, ResamplerKind::KernelCubicDynamic);
    }
}

// FitPicture itself takes the fast path unless the reference is forced.
TEST(FastResamplerTest, FitPictureGivesTheSameBytesEitherWay) {
    Bitmap32 source = Stripes(733, 419);
    Bitmap32 reference(120, 90), fast(120, 90);
    FitPicture(source, reference, AnalysisOptions{.reference = true});
    FitPicture(source, fast);
    EXPECT_EQ(PixelsOf(reference), PixelsOf(fast));
}

// A picture with flat rectangles painted over it, fitted two ways: whole,
// and as the fit with the rectangles left as holes plus the rectangles' own
// share. The sums are exact integers, so the bytes must be the same.
TEST(FastResamplerTest, HolesAndRectanglesAddUpToThePaintedFit) {
    struct Case {
        int sw, sh, bw, bh;
        Spans rows, columns;
    };
    auto lattice = [](int extent, int step, int from) {
        Spans spans;
        for (int c = from; c + 1 < extent; c += step) spans.emplace_back(c, c + 2);
        return spans;
    };
    const Case cases[] = {
        {400, 300, 120, 90, lattice(300, 3, 3), lattice(400, 3, 3)},  // the map's lattice
        {733, 419, 120, 90, lattice(419, 3, 3), lattice(733, 3, 3)},
        {301, 211, 96, 96, lattice(211, 5, 0), lattice(301, 7, 2)},   // from the very edge
        {250, 170, 40, 30, {{0, 170}}, {{0, 250}}},                   // one rectangle, the whole picture
        {250, 170, 40, 30, {{10, 11}}, {{249, 250}}},                 // one pixel
        {250, 170, 40, 30, {}, lattice(250, 3, 3)},                   // no rectangle at all
        {1000, 30, 96, 96, {{0, 1}, {29, 30}}, lattice(1000, 4, 1)},  // 96 x 3
    };
    // Black and white push the lobes past both ends; alpha 0 too. The map
    // itself has three colours, which go four columns at a time in vectors
    // (each alpha its own, so that every channel tells the colours apart).
    const std::vector<uint32_t> palettes[] = {
        {0xFF007F00u, 0xFFFFFF00u, 0xFFFF0000u, 0x00000000u, 0xFFFFFFFFu},
        {0x8000FF00u, 0xFFFFFF00u, 0x40FF0000u},
    };
    for (const std::vector<uint32_t>& palette : palettes) {
        for (const Case& c : cases) {
            const std::string what = std::to_string(c.sw) + " x " + std::to_string(c.sh) + ", " +
                                     std::to_string(palette.size()) + " colours";
            const Bitmap32 source = Stripes(c.sw, c.sh);
            std::vector<uint8_t> shades(c.rows.size() * c.columns.size());
            uint32_t state = 7;
            for (uint8_t& shade : shades)
                shade = static_cast<uint8_t>(((state = state * 1664525u + 1013904223u) >> 24) % palette.size());
            Bitmap32 painted = source;
            for (size_t i = 0; i < c.rows.size(); ++i)
                for (size_t j = 0; j < c.columns.size(); ++j)
                    painted.FillRect(c.columns[j].first, c.rows[i].first, c.columns[j].second, c.rows[i].second,
                                     palette[shades[i * c.columns.size() + j]]);
            Bitmap32 expected(c.bw, c.bh), plain(c.bw, c.bh), work(c.bw, c.bh), map;
            ASSERT_TRUE(FitRowsFast(c.sw, c.sh, RowsOf(painted), expected, 1)) << what;
            ASSERT_TRUE(FitRowsFast(c.sw, c.sh, RowsOf(source), plain, 1)) << what;
            for (int threads : {1, 3}) {
                FitSums sums;
                ASSERT_TRUE(FitRowsFastWithHoles(c.sw, c.sh, RowsOf(source), work, c.rows, c.columns, sums, threads))
                    << what;
                EXPECT_EQ(PixelsOf(work), PixelsOf(plain)) << what;
                ASSERT_FALSE(sums.Empty()) << what;
                AddRectanglesFit(c.sw, c.sh, c.rows, c.columns, shades.data(), palette, sums, threads);
                DrawSums(sums, map, threads);
                ASSERT_EQ(map.Width(), expected.Width()) << what;
                ASSERT_EQ(map.Height(), expected.Height()) << what;
                EXPECT_EQ(PixelsOf(map), PixelsOf(expected)) << what << ", " << threads << " threads";
            }
        }
    }
}

// A fit that says which rows it is done with never asks for one of them
// again, and ends having let every row go.
TEST(FastResamplerTest, RowsSaidDoneAreNeverAskedForAgain) {
    struct Case {
        int sw, sh, bw, bh;
    };
    for (const Case c : {Case{400, 300, 120, 90}, Case{120, 2000, 96, 96}, Case{733, 419, 1200, 900}}) {
        const Bitmap32 source = Stripes(c.sw, c.sh);
        int doneBelow = 0;
        bool askedAgain = false;
        const RowSource rows = [&](int y, uint32_t*) {
            if (y < doneBelow) askedAgain = true;
            return source.ScanLine(y);
        };
        const RowsDone done = [&](int firstStillRead) {
            EXPECT_GE(firstStillRead, doneBelow);
            doneBelow = firstStillRead;
        };
        Bitmap32 target(c.bw, c.bh), expected(c.bw, c.bh);
        FitSums sums;
        ASSERT_TRUE(FitRowsFastWithHoles(c.sw, c.sh, rows, target, {}, {}, sums, 3, done));
        ASSERT_TRUE(FitRowsFast(c.sw, c.sh, RowsOf(source), expected, 1));
        EXPECT_FALSE(askedAgain) << c.sw << " x " << c.sh;
        EXPECT_EQ(PixelsOf(target), PixelsOf(expected));
        if (!sums.Empty()) {
            EXPECT_EQ(doneBelow, INT_MAX) << c.sw << " x " << c.sh;
        }
        EXPECT_EQ(FastFitRowSpan(c.sw, c.sh, c.bw, c.bh) > 0, !sums.Empty());
    }
}

// A picture that fits the box is copied, not resampled: no holes are made.
TEST(FastResamplerTest, APictureThatFitsTheBoxHasNoHoles) {
    const Bitmap32 source = Noise(80, 60, 3);
    Bitmap32 target(120, 90);
    FitSums sums;
    sums.Reset(2, 2);
    ASSERT_TRUE(FitRowsFastWithHoles(80, 60, RowsOf(source), target, {{3, 5}}, {{3, 5}}, sums, 2));
    EXPECT_EQ(PixelsOf(target), PixelsOf(source));
    EXPECT_TRUE(sums.Empty());
}

TEST(FastResamplerTest, AnEmptyPictureIsLeftToTheReference) {
    Bitmap32 target(10, 10);
    EXPECT_FALSE(FitRowsFast(
        0, 5, [](int, uint32_t* s) { return static_cast<const uint32_t*>(s); }, target, 1));
    EXPECT_EQ(target.Width(), 10);
}

}  // namespace
}  // namespace orlenta
