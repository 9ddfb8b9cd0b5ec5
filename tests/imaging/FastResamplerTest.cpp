// The fast resampler against the reference, byte for byte: reductions of
// many sizes and ratios (beyond 512 times too), enlargements, pictures whose
// negative lobes overshoot both ends, every channel including alpha, and the
// fitting through rows made on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/Bitmap32.h"
#include "imaging/CubicResampler.h"
#include "imaging/FastResampler.h"
#include "imaging/PictureLoader.h"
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
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, ((x / (1 + y % 7)) % 2) ? 0xFFFFFFFFu : 0x00000000u);
    return bitmap;
}

std::vector<uint32_t> PixelsOf(const Bitmap32& b) {
    return {b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height()};
}

RowSource RowsOf(const Bitmap32& source) {
    return [&source](int y, uint32_t*) { return source.ScanLine(y); };
}

TEST(FastResamplerTest, MatchesTheReferenceForManySizes) {
    struct Case { int sw, sh, tw, th; };
    const Case cases[] = {{1, 1, 1, 1},     {2, 2, 1, 1},      {17, 5, 3, 2},     {97, 89, 13, 7},
                          {1000, 3, 96, 1}, {1300, 2, 1, 2},   {600, 7, 1, 7},    {7, 600, 7, 1},
                          {3, 3, 7, 5},     {13, 11, 40, 29},  {257, 131, 256, 130}, {640, 480, 96, 72},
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
    struct Case { int sw, sh, bw, bh; };
    const Case cases[] = {{400, 300, 120, 90}, {300, 400, 120, 90}, {80, 60, 120, 90},
                          {120, 90, 0, 0},     {1000, 1, 96, 96},   {301, 211, 96, 96}};
    for (const Case& c : cases) {
        Bitmap32 source = Noise(c.sw, c.sh, 99);
        Bitmap32 reference(c.bw, c.bh), fast(c.bw, c.bh);
        SetReferenceOnly(true);
        FitPicture(source, reference);
        SetReferenceOnly(false);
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
    SetReferenceOnly(true);
    FitPicture(source, reference);
    SetReferenceOnly(false);
    FitPicture(source, fast);
    EXPECT_EQ(PixelsOf(reference), PixelsOf(fast));
}

TEST(FastResamplerTest, AnEmptyPictureIsLeftToTheReference) {
    Bitmap32 target(10, 10);
    EXPECT_FALSE(FitRowsFast(0, 5, [](int, uint32_t* s) { return static_cast<const uint32_t*>(s); }, target, 1));
    EXPECT_EQ(target.Width(), 10);
}

}  // namespace
}  // namespace orlenta
