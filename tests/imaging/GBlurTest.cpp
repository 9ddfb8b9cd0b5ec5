// The Gaussian blur: the kernel's size and float weights, the bytes that come
// out of the row and column passes, and the bitmaps it refuses. Every
// expected byte below follows from the radius-1 weights 0.0545, 0.2442,
// 0.4026 with each pass truncating.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using Plane = std::vector<std::vector<int>>;  // one channel, rows top-down

// A 24-bit picture whose Channel (0 blue, 1 green, 2 red) holds Plane; the
// other channels are 0.
Dib PictureOf(const Plane& plane, int channel) {
    Dib dib(static_cast<int>(plane[0].size()), static_cast<int>(plane.size()), PixelFormat::Bits24);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) dib.ScanLine(y)[3 * x + channel] = uint8_t(plane[y][x]);
    return dib;
}

Plane ChannelOf(const Dib& dib, int channel) {
    Plane plane(dib.Height(), std::vector<int>(dib.Width()));
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) plane[y][x] = dib.ScanLine(y)[3 * x + channel];
    return plane;
}

std::vector<uint8_t> MemoryOf(const Dib& dib) {
    return {dib.PixelMemory(), dib.PixelMemory() + static_cast<size_t>(dib.RowBytes()) * dib.Height()};
}

// BlurLine over one channel of a line of pixels (the other channels 0).
std::vector<int> BlurOneLine(const std::vector<int>& values, double radius) {
    GaussKernel kernel;
    MakeGaussKernel(kernel, radius, 255, 1);
    const int n = static_cast<int>(values.size());
    std::vector<uint8_t> line(3 * values.size()), output(line.size());
    for (int i = 0; i < n; ++i) line[3 * i + 1] = uint8_t(values[i]);
    BlurLine(line.data(), n, kernel, output.data());
    std::vector<int> result(n);
    for (int i = 0; i < n; ++i) result[i] = line[3 * i + 1];
    return result;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(GaussKernelTest, SizeByRadius) {
    struct Case {
        double radius;
        int size;
    };
    for (const Case& c : {Case{0.5, 1}, Case{1.0, 2}, Case{2.0, 5}, Case{3.0, 8}, Case{10.0, 30}}) {
        GaussKernel kernel;
        MakeGaussKernel(kernel, c.radius, 255, 1);
        EXPECT_EQ(kernel.Size, c.size) << "radius " << c.radius;
    }
}

TEST(GaussKernelTest, RadiusOneWeightsAreTheseFloats) {
    GaussKernel kernel;
    MakeGaussKernel(kernel, 1.0, 255, 1);
    ASSERT_EQ(kernel.Size, 2);
    // Each decimal names exactly one float; the weights must be those floats.
    const float expected[5] = {0.054488685f, 0.24420135f, 0.40261996f, 0.24420135f, 0.054488685f};
    double sum = 0;
    for (int n = -2; n <= 2; ++n) {
        EXPECT_EQ(Bits(kernel.Weight(n)), Bits(expected[n + 2])) << "tap " << n;
        sum += kernel.Weight(n);
    }
    EXPECT_GT(sum, 1.0);
    EXPECT_LT(sum, 1.0 + 1e-7);
}

TEST(GaussKernelTest, NegativeRadiusActsAsItsAbsoluteValue) {
    for (double radius : {0.5, 1.0, 2.5, 7.0}) {
        GaussKernel positive, negative;
        MakeGaussKernel(positive, radius, 255, 1);
        MakeGaussKernel(negative, -radius, 255, 1);
        EXPECT_EQ(negative.Size, positive.Size) << radius;
        for (int n = -positive.Size; n <= positive.Size; ++n)
            EXPECT_EQ(Bits(negative.Weight(n)), Bits(positive.Weight(n))) << radius << " tap " << n;
    }
}

TEST(GaussKernelTest, RadiusWithoutAKernelIsAFloatError) {
    GaussKernel kernel;
    EXPECT_THROW(MakeGaussKernel(kernel, 0.0, 255, 1), FloatError);
    EXPECT_THROW(MakeGaussKernel(kernel, -0.0, 255, 1), FloatError);
    EXPECT_THROW(MakeGaussKernel(kernel, std::numeric_limits<double>::quiet_NaN(), 255, 1), FloatError);
    EXPECT_THROW(MakeGaussKernel(kernel, 1.0, 0, 1), FloatError);
}

TEST(ClampChannelTest, BoundsThenTruncatesTowardZero) {
    struct Case {
        double value;
        int expected;
    };
    for (const Case& c : {Case{255.0, 255}, Case{254.9999, 254}, Case{255.0000001, 255}, Case{1e300, 255},
                          Case{0.9999, 0}, Case{-0.5, 0}, Case{-300.0, 0}, Case{13.9, 13}}) {
        EXPECT_EQ(ClampChannel(0, 255, c.value), c.expected) << c.value;
    }
    EXPECT_THROW(ClampChannel(0, 255, std::numeric_limits<double>::quiet_NaN()), FloatError);
}

TEST(BlurLineTest, RowsAtRadiusOne) {
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {
        // A step: truncation (13.9 -> 13), and taps beyond either end repeat the end pixel.
        {{0, 0, 0, 0, 0, 255, 255, 255, 255, 255}, {0, 0, 0, 13, 76, 178, 241, 255, 255, 255}},
        {{0, 0, 255, 0, 0}, {13, 62, 102, 62, 13}},
        {{255, 0, 0, 0, 0}, {178, 76, 13, 0, 0}},
        {{200}, {200}},
    };
    for (const Case& c : cases) EXPECT_EQ(BlurOneLine(c.in, 1.0), c.out);
}

TEST(BlurLineTest, OnePixelLineKeepsEveryValue) {
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(BlurOneLine({v}, 1.0), std::vector<int>{v});
}

TEST(BlurLineTest, RefusesLinesBeyondItsLimit) {
    GaussKernel kernel;
    MakeGaussKernel(kernel, 1.0, 255, 1);
    uint8_t line[3] = {1, 2, 3}, output[3] = {};
    EXPECT_THROW(BlurLine(line, kMaxBlurLine + 1, kernel, output), RangeError);
    EXPECT_THROW(BlurLine(line, -1, kernel, output), RangeError);
    EXPECT_EQ(line[0] + line[1] + line[2], 6);
}

TEST(GBlurTest, UniformPictureIsUnchangedForEveryValue) {
    Dib dib(7, 6, PixelFormat::Bits24);
    for (int v = 0; v <= 255; ++v) {
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x) {
                uint8_t* p = dib.ScanLine(y) + 3 * x;
                p[0] = uint8_t(v), p[1] = uint8_t(255 - v), p[2] = uint8_t(v ^ 0x80);
            }
        const std::vector<uint8_t> before = MemoryOf(dib);
        GBlur(dib, 1.0);
        ASSERT_EQ(MemoryOf(dib), before) << "value " << v;
    }
}

TEST(GBlurTest, SinglePixelSpreadsToTheKnownBlockInEachChannelAlone) {
    Plane spike(9, std::vector<int>(9, 0));
    spike[4][4] = 255;
    const Plane block = {{0, 3, 5, 3, 0}, {3, 15, 24, 15, 3}, {5, 24, 41, 24, 5}, {3, 15, 24, 15, 3}, {0, 3, 5, 3, 0}};
    Plane expected(9, std::vector<int>(9, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) expected[y + 2][x + 2] = block[y][x];
    const Plane zero(9, std::vector<int>(9, 0));
    for (int channel = 0; channel < 3; ++channel) {
        Dib dib = PictureOf(spike, channel);
        GBlur(dib, 1.0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(ChannelOf(dib, c), c == channel ? expected : zero) << "spike in " << channel;
    }
}

TEST(GBlurTest, StepAlongARowAndDownAColumn) {
    const std::vector<int> step = {0, 0, 0, 0, 0, 255, 255, 255, 255, 255};
    const std::vector<int> blurred = {0, 0, 0, 13, 76, 178, 241, 255, 255, 255};
    Dib row = PictureOf({step}, 2);
    GBlur(row, 1.0);
    EXPECT_EQ(ChannelOf(row, 2), Plane{blurred});

    Plane column, columnBlurred;  // top row first
    for (size_t i = 0; i < step.size(); ++i) {
        column.push_back({step[i]});
        columnBlurred.push_back({blurred[i]});
    }
    Dib tall = PictureOf(column, 0);
    GBlur(tall, 1.0);
    EXPECT_EQ(ChannelOf(tall, 0), columnBlurred);
}

// The column pass works on the truncated row results. A 12 in the corner:
// rows give 12 * 0.2987 = 3.58 -> 3 and 12 * 0.7013 = 8.42 -> 8; the columns
// 3 * 0.2987 -> 0, 3 * 0.7013 -> 2, 8 * 0.2987 -> 2, 8 * 0.7013 -> 5.
// Without the truncation between the passes the top left would be 1.
TEST(GBlurTest, ColumnsBlurTheTruncatedRows) {
    Dib dib = PictureOf({{0, 0}, {0, 12}}, 1);
    GBlur(dib, 1.0);
    EXPECT_EQ(ChannelOf(dib, 1), (Plane{{0, 2}, {2, 5}}));
}

TEST(GBlurTest, OnePixelPicturesAndPaddingStayAsTheyWere) {
    for (const Plane& plane : {Plane{{0}}, Plane{{97}}, Plane{{255}}}) {
        Dib dib = PictureOf(plane, 1);
        dib.ScanLine(0)[0] = 7, dib.ScanLine(0)[2] = 250;
        dib.ScanLine(0)[3] = 0xAB;  // row padding
        const std::vector<uint8_t> before = MemoryOf(dib);
        GBlur(dib, 1.0);
        EXPECT_EQ(MemoryOf(dib), before);
    }
}

TEST(GBlurTest, KeepsThePixelMemoryInPlace) {
    Dib dib = PictureOf({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, 0);
    const uint8_t* memory = dib.PixelMemory();
    GBlur(dib, 1.0);
    EXPECT_EQ(dib.PixelMemory(), memory);
    EXPECT_EQ(dib.ScanLine(1)[3], 41);  // 255 -> 102 along the row, -> 41 down the column
}

TEST(GBlurTest, RefusesAllButTwentyFourBitDeviceIndependentBitmaps) {
    std::vector<Dib> refused;
    refused.emplace_back(4, 3, PixelFormat::Bits32);
    refused.emplace_back(4, 3, PixelFormat::Bits8);
    refused.emplace_back(4, 3, PixelFormat::Bits16);
    refused.emplace_back(4, 3, PixelFormat::Bits24);
    refused.back().SetDeviceDependent(true);
    refused.emplace_back(4, 3, PixelFormat::Bits24);
    refused.back().SetCustomFormat(32, true, 0xFF0000, 0xFF00, 0xFF);
    for (Dib& dib : refused) {
        for (int i = 0; i < dib.RowBytes() * dib.Height(); ++i) dib.PixelMemory()[i] = uint8_t(i * 37);
        const std::vector<uint8_t> before = MemoryOf(dib);
        try {
            GBlur(dib, 1.0);
            ADD_FAILURE() << "accepted a bitmap of " << dib.BitsPerPixel() << " bits";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "GBlur может работать только с 24-битными изображениями");
            EXPECT_STREQ(e.Kind(), "Error");
        }
        EXPECT_EQ(MemoryOf(dib), before);
    }
}

TEST(GBlurTest, RadiusZeroFailsBeforeThePictureChanges) {
    Dib dib = PictureOf({{0, 255, 0}, {255, 0, 255}}, 2);
    const std::vector<uint8_t> before = MemoryOf(dib);
    EXPECT_THROW(GBlur(dib, 0.0), FloatError);
    EXPECT_THROW(GBlur(dib, std::nan("")), FloatError);
    EXPECT_EQ(MemoryOf(dib), before);
}

TEST(GBlurTest, EmptyPicturesAreLeftAlone) {
    for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
        Dib dib(width, height, PixelFormat::Bits24);
        EXPECT_NO_THROW(GBlur(dib, 1.0)) << width << " x " << height;
    }
}

}  // namespace
}  // namespace orlenta
