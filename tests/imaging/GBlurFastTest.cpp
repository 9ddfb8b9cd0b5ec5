// The fast blur against the reference, byte for byte: pictures of every small
// size, prime sizes, several threads (so that bands meet), several radii,
// three blurs in a row as the analysis does, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/blur/GBlurFast.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

std::vector<uint8_t> MemoryOf(const Dib& dib) {
    return {dib.PixelMemory(), dib.PixelMemory() + static_cast<size_t>(dib.RowBytes()) * dib.Height()};
}

// Noise over the full byte range, with runs of 0 and 255 so that the
// truncation and the limit at 255 are both reached.
Dib NoisePicture(int width, int height, uint32_t seed) {
    Dib dib(width, height, PixelFormat::Bits24);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int x = 0; x < 3 * width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t r = state >> 24;
            row[x] = r < 40 ? 0 : r > 215 ? 255 : static_cast<uint8_t>(state >> 8);
        }
    }
    return dib;
}

// Smooth shading with an edge and fine texture: what a photo gives the blur.
Dib PhotoLike(int width, int height) {
    Dib dib(width, height, PixelFormat::Bits24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 120 + 80 * std::sin(x * 0.05 + c) * std::cos(y * 0.07) + 30 * std::sin(x * 1.7 + y * 0.9);
                if (x > width / 2) v += 60;
                row[3 * x + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
    }
    return dib;
}

// Blurs a copy with each blur Passes times and says where they differ.
void ExpectSameBlur(const Dib& picture, double radius, int threads, int passes, const std::string& what) {
    Dib reference = picture, fast = picture;
    for (int pass = 0; pass < passes; ++pass) {
        GBlur(reference, radius);
        GBlurFast(fast, radius, threads);
        ASSERT_EQ(MemoryOf(reference), MemoryOf(fast)) << what << ", pass " << pass;
    }
}

TEST(GBlurFastTest, EverySmallSizeMatchesTheReference) {
    for (int width = 1; width <= 17; ++width)
        for (int height = 1; height <= 17; ++height)
            ExpectSameBlur(NoisePicture(width, height, width * 31 + height), 1.0, 2, 3,
                           std::to_string(width) + " x " + std::to_string(height));
}

TEST(GBlurFastTest, LargerAndPrimeSizesOnSeveralThreadsMatch) {
    struct Case {
        int width, height, threads;
    };
    const Case cases[] = {{1, 300, 4},   {300, 1, 4},   {97, 131, 1}, {97, 131, 2},
                          {131, 257, 3}, {257, 199, 4}, {2, 521, 8},  {640, 479, 2}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
                                 std::to_string(c.threads) + " threads";
        ExpectSameBlur(NoisePicture(c.width, c.height, c.width + c.height), 1.0, c.threads, 3, what + ", noise");
        ExpectSameBlur(PhotoLike(c.width, c.height), 1.0, c.threads, 3, what + ", photo-like");
    }
}

// Radius 1 is what the analysis uses; the others take the integer path when
// their weights allow it and the reference otherwise, with the same bytes.
TEST(GBlurFastTest, OtherRadiiMatch) {
    for (double radius : {0.5, 0.8, 1.5, 2.0, 3.0, 10.0, -1.0})
        ExpectSameBlur(NoisePicture(61, 157, 7), radius, 3, 2, "radius " + std::to_string(radius));
}

// The fast path only pays when radius 1 really is exact in integers.
TEST(GBlurFastTest, TheRadiusOneKernelIsExactInIntegers) {
    GaussKernel kernel;
    MakeGaussKernel(kernel, 1.0, 255, 1);
    IntegerKernel integer;
    ASSERT_TRUE(MakeIntegerKernel(kernel, integer));
    EXPECT_EQ(integer.taps, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::ldexp(double(integer.high[i]) * 16384 + integer.low[i], -28), double(kernel.Weight(i - 2)));
}

TEST(GBlurFastTest, WeightsFinerThanTheIntegerUnitAreRefused) {
    GaussKernel kernel;
    kernel.Size = 1;
    kernel.Weights[99] = kernel.Weights[101] = std::ldexp(1.0f, -29);
    kernel.Weights[100] = 0.5f;
    IntegerKernel integer;
    EXPECT_FALSE(MakeIntegerKernel(kernel, integer));
    kernel.Weights[99] = kernel.Weights[101] = std::ldexp(1.0f, -28);
    EXPECT_TRUE(MakeIntegerKernel(kernel, integer));
}

// One line against its sums written out in 64 bits, for every length up to
// a few vectors (each vector width and every tail), for the five taps of
// radius 1 and for seven, with runs of 255 that reach the limit. A blur
// alone could not show a line whose bytes are swapped in place: its column
// pass would swap them back.
TEST(GBlurFastTest, ConvolveLineGivesTheWrittenOutSums) {
    for (double radius : {1.0, 1.5}) {
        GaussKernel kernel;
        MakeGaussKernel(kernel, radius, 255.0, 1.0);
        IntegerKernel integer;
        ASSERT_TRUE(MakeIntegerKernel(kernel, integer)) << radius;
        for (int n = 1; n <= 140; ++n) {
            std::vector<std::vector<uint8_t>> lines(static_cast<size_t>(integer.taps));
            std::vector<const uint8_t*> taps;
            uint32_t state = static_cast<uint32_t>(n);
            for (auto& line : lines) {
                line.resize(static_cast<size_t>(n));
                for (uint8_t& byte : line) {
                    state = state * 1664525u + 1013904223u;
                    byte = (state >> 28) < 6 ? 255 : static_cast<uint8_t>(state >> 8);
                }
                taps.push_back(line.data());
            }
            std::vector<uint8_t> out(static_cast<size_t>(n));
            ConvolveLine(taps.data(), integer, out.data(), n);
            for (int p = 0; p < n; ++p) {
                int64_t sum = 0;
                for (int i = 0; i < integer.taps; ++i) {
                    const int64_t weight = int64_t{integer.high[i]} * 16384 + integer.low[i];
                    sum += weight * lines[static_cast<size_t>(i)][static_cast<size_t>(p)];
                }
                ASSERT_EQ(out[static_cast<size_t>(p)], std::min<int64_t>(255, sum >> 28))
                    << "radius " << radius << ", " << n << " bytes, byte " << p;
            }
        }
    }
}

// One bright pixel: the 5 x 5 block and the limit at 255 of a white picture.
TEST(GBlurFastTest, KnownBytes) {
    Dib spot(9, 9, PixelFormat::Bits24);
    spot.ScanLine(4)[3 * 4 + 1] = 255;
    GBlurFast(spot, 1.0, 2);
    const int expected[5][5] = {
        {0, 3, 5, 3, 0}, {3, 15, 24, 15, 3}, {5, 24, 41, 24, 5}, {3, 15, 24, 15, 3}, {0, 3, 5, 3, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(spot.ScanLine(2 + y)[3 * (2 + x) + 1], expected[y][x]) << x << "," << y;

    Dib white(7, 5, PixelFormat::Bits24);
    std::memset(white.PixelMemory(), 255, static_cast<size_t>(white.RowBytes()) * white.Height());
    GBlurFast(white, 1.0, 2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x) ASSERT_EQ(white.ScanLine(y)[x], 255);
}

TEST(GBlurFastTest, RefusesWhatTheReferenceRefuses) {
    Dib deep(4, 4, PixelFormat::Bits32);
    deep.PixelMemory()[0] = 9;
    try {
        GBlurFast(deep, 1.0, 2);
        FAIL() << "a 32-bit bitmap was blurred";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "GBlur может работать только с 24-битными изображениями");
    }
    EXPECT_EQ(deep.PixelMemory()[0], 9);

    Dib picture = NoisePicture(5, 5, 3);
    const std::vector<uint8_t> before = MemoryOf(picture);
    EXPECT_THROW(GBlurFast(picture, 0.0, 2), FloatError);
    EXPECT_THROW(GBlurFast(picture, std::nan(""), 2), FloatError);
    EXPECT_EQ(MemoryOf(picture), before);

    Dib empty(0, 0, PixelFormat::Bits24);
    EXPECT_NO_THROW(GBlurFast(empty, 1.0, 2));
}

// The blur keeps the pixel memory where it is: an accessor attached before
// reads the blurred pixels.
TEST(GBlurFastTest, BlursInPlace) {
    Dib picture = NoisePicture(40, 30, 5);
    const uint8_t* memory = picture.PixelMemory();
    GBlurFast(picture, 1.0, 2);
    EXPECT_EQ(picture.PixelMemory(), memory);
}

}  // namespace
}  // namespace orlenta
