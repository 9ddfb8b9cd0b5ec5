// Fitting a picture into a box: the fitted sizes, the copy of a picture that
// already fits, what the resampler does to flat areas and edges, and the
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

// A pattern in which every pixel differs from its neighbours in every channel.
uint32_t PatternPixel(int x, int y) { return static_cast<uint32_t>(x * 2654435761u + y * 40503u) | 0x01010101u; }

Bitmap32 PatternBitmap(int width, int height) {
    Bitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, PatternPixel(x, y));
    return bitmap;
}

TEST(FitPicture, FitsIntoTheBoxKeepingTheAspectRatio) {
    struct Case {
        int sourceWidth, sourceHeight, boxWidth, boxHeight;
        int width, height;
    };
    const Case cases[] = {
        {4000, 3000, 1200, 900, 1200, 900},  // scale 0.3
        {3000, 4000, 1200, 900, 675, 900},   // scale 0.225
        {1200, 900, 96, 96, 96, 72},         // scale 0.08
        {640, 480, 0, 0, 64, 48},            // no size: a 64 x 64 box
        {640, 480, 0, 100, 64, 48},          // no width: 64 wide
        {480, 640, 100, 0, 48, 64},          // no height: 64 high
        {5, 4, 10, 2, 2, 2},                 // 2.5 rounds to even 2
        {7, 4, 10, 2, 4, 2},                 // 3.5 rounds to even 4
        {1000, 1, 96, 96, 96, 0},            // 0.096 rounds to 0: empty, no error
    };
    for (const Case& c : cases) {
        Bitmap32 source(c.sourceWidth, c.sourceHeight);
        Bitmap32 target(c.boxWidth, c.boxHeight);
        FitPicture(source, target);
        EXPECT_EQ(target.Width(), c.width) << c.sourceWidth << " x " << c.sourceHeight;
        EXPECT_EQ(target.Height(), c.height) << c.sourceWidth << " x " << c.sourceHeight;
        EXPECT_EQ(source.Width(), c.sourceWidth);
        EXPECT_EQ(source.Height(), c.sourceHeight);
    }
}

TEST(FitPicture, APictureThatFitsIsCopiedUnchanged) {
    const Bitmap32 original = PatternBitmap(800, 600);
    Bitmap32 source = original;
    Bitmap32 target(1200, 900);
    target.Clear(0x12345678u);
    FitPicture(source, target);
    ASSERT_EQ(target.Width(), 800);
    ASSERT_EQ(target.Height(), 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(target.Pixel(x, y), original.Pixel(x, y)) << x << ", " << y;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(source.Pixel(x, y), original.Pixel(x, y));
}

TEST(FitPicture, BothBitmapsKeepTheCubicResampler) {
    for (int sourceSide : {8, 100}) {  // copied, resampled
        Bitmap32 source(sourceSide, sourceSide);
        Bitmap32 target(10, 10);
        FitPicture(source, target);
        EXPECT_EQ(source.Resampler, ResamplerKind::KernelCubicDynamic);
        EXPECT_EQ(target.Resampler, ResamplerKind::KernelCubicDynamic);
    }
}

TEST(FitPicture, AUniformPictureStaysUniform) {
    // Alpha too: every channel is resampled alike.
    const uint32_t colour = 0x80C0A011u;
    struct Case {
        int width, height;
        double scale;
    };
    const Case cases[] = {
        {1200, 900, 0.08}, {37, 23, 0.3}, {7, 5, 0.5}, {1, 9, 0.6},  // one column: every weight on column 0
        {2, 7, 0.8},                                                 // the width stays: one axis is copied
        {3, 2, 2.5},                                                 // enlarged
    };
    for (const Case& c : cases) {
        Bitmap32 source(c.width, c.height);
        source.Clear(colour);
        Bitmap32 target;
        StretchPicture(source, target, c.scale);
        ASSERT_FALSE(target.Empty()) << c.width << " x " << c.height;
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                ASSERT_EQ(target.Pixel(x, y), colour) << c.width << " x " << c.height << " at " << x << ", " << y;
    }
}

TEST(FitPicture, AHalvedStepEdgeClampsTheOvershootInsteadOfWrapping) {
    // 8 x 2: four black then four white columns, halved to 4 x 1. The
    // halving weights (see the weight tests) are -3 -9 29 111 111 29 -9 -3
    // around each centre (m = 0.5, 2.5, 4.5, 6.5); white gets -3, 17, 239
    // and 259 of 256 there. Rows are alike, so
    // value = white weight * 255 * 256 / 65536: -2.99 -> 0, 16.9 -> 16,
    // 238.1 -> 238, 257.9 -> 255. Alpha is 255 throughout.
    Bitmap32 source(8, 2);
    source.Clear(0xFF000000u);
    source.FillRect(4, 0, 8, 2, 0xFFFFFFFFu);
    Bitmap32 target(4, 100);
    FitPicture(source, target);
    ASSERT_EQ(target.Width(), 4);
    ASSERT_EQ(target.Height(), 1);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(target.Pixel(1, 0), 0xFF101010u);
    EXPECT_EQ(target.Pixel(2, 0), 0xFFEEEEEEu);
    EXPECT_EQ(target.Pixel(3, 0), 0xFFFFFFFFu);
}

TEST(FitPicture, AReductionBeyond512TimesTakesSinglePixels) {
    // 1100 x 1100 into 2 x 2: centres 274.5 and 824.5 on both axes, every
    // weight 0, so each target pixel is the source pixel at floor(centre).
    const Bitmap32 original = PatternBitmap(1100, 1100);
    Bitmap32 source = original;
    Bitmap32 target(2, 2);
    FitPicture(source, target);
    ASSERT_EQ(target.Width(), 2);
    ASSERT_EQ(target.Height(), 2);
    EXPECT_EQ(target.Pixel(0, 0), original.Pixel(274, 274));
    EXPECT_EQ(target.Pixel(1, 0), original.Pixel(824, 274));
    EXPECT_EQ(target.Pixel(0, 1), original.Pixel(274, 824));
    EXPECT_EQ(target.Pixel(1, 1), original.Pixel(824, 824));
}

TEST(FitPicture, AnEmptySourceIsAFloatErrorAfterTheBoxGotItsDefaults) {
    struct Case {
        int sourceWidth, sourceHeight, boxWidth, boxHeight, width, height;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 64, 64},
        {0, 10, 50, 0, 50, 64},
        {10, 0, 1200, 900, 1200, 900},
    };
    for (const Case& c : cases) {
        Bitmap32 source(c.sourceWidth, c.sourceHeight);
        Bitmap32 target(c.boxWidth, c.boxHeight);
        EXPECT_THROW(FitPicture(source, target), FloatError);
        EXPECT_EQ(target.Width(), c.width);
        EXPECT_EQ(target.Height(), c.height);
    }
}

TEST(StretchPicture, AScaleWithoutA32BitSizeIsARangeError) {
    for (double scale :
         {-1.0, 1e10, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Bitmap32 source(1000, 10);
        Bitmap32 target;
        EXPECT_THROW(StretchPicture(source, target, scale), RangeError) << scale;
    }
}

TEST(StretchPicture, IntoItselfDrawsFromTheOriginal) {
    Bitmap32 bitmap(8, 2);
    bitmap.Clear(0xFF000000u);
    bitmap.FillRect(4, 0, 8, 2, 0xFFFFFFFFu);
    StretchPicture(bitmap, bitmap, 0.5);
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF101010u);  // as the halved step edge
    EXPECT_EQ(bitmap.Pixel(2, 0), 0xFFEEEEEEu);
}

}  // namespace
}  // namespace orlenta
