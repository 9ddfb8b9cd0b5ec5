// The cubic kernel and the per-axis weight lists of the fitting's resampler,
// against values worked out by hand.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "imaging/resample/CubicResampler.h"

namespace orlenta {

static void PrintTo(const CubicWeight& entry, std::ostream* out) {
    *out << "(" << entry.Source << ", " << entry.Weight << ")";
}

namespace {

using Lists = std::vector<CubicWeightList>;

TEST(CubicKernel, TakesTheValuesOfTheCubicWithAMinusOneHalf) {
    // (a+2)|x|^3 - (a+3)|x|^2 + 1 below 1, a(|x|^3 - 5|x|^2 + 8|x| - 4)
    // below 2, with a = -0.5; every value here is exact in float.
    struct Case {
        float x;
        float k;
    };
    const Case cases[] = {
        {0.0f, 1.0f},         {0.25f, 0.8671875f}, {-0.25f, 0.8671875f}, {0.5f, 0.5625f},
        {0.75f, 0.2265625f},  {1.0f, 0.0f},        {1.25f, -0.0703125f}, {-1.5f, -0.0625f},
        {1.75f, -0.0234375f}, {2.0f, 0.0f},        {2.25f, 0.0f},        {-7.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(CubicKernel(c.x), c.k) << "x = " << c.x;
}

TEST(CubicAxisWeights, HalvingFourPixels) {
    // s = 0.5, f = 2, reach 4; centres m = 0.5 and 2.5. Kernel arguments
    // (m - j) / 2 = +-0.25, +-0.75, +-1.25, +-1.75 give weights 128 K:
    // 111, 29, -9, -3 (all exact). Positions outside 0..3 are bounded.
    const Lists expected = {
        {{0, -3}, {0, -9}, {0, 29}, {0, 111}, {1, 111}, {2, 29}, {3, -9}, {3, -3}},
        {{0, -3}, {0, -9}, {1, 29}, {2, 111}, {3, 111}, {3, 29}, {3, -9}, {3, -3}},
    };
    EXPECT_EQ(CubicAxisWeights(4, 2), expected);
}

TEST(CubicAxisWeights, FiveToThreeCorrectsTheSumAtTheMiddleEntry) {
    // s = 0.6, s * 256 = 153.6, f = 5/3, reach 10/3.
    // Pixel 0, m = 1/3: arguments 1.4, 0.8, 0.2, -0.4, (-1.0), -1.6 for
    //   j = -2 .. 3; K = -0.072, 0.168, 0.912, 0.696, 0, -0.048;
    //   153.6 K = -11.06, 25.80, 140.08, 106.91, 0, -7.37 -> -11, 26, 140,
    //   107, (skipped), -7. Sum 255: entry 4 div 2 = 2 gets +1 -> 141.
    // Pixel 1, m = 2: arguments 1.8, 1.2, 0.6, 0, -0.6, -1.2, -1.8 for
    //   j = -1 .. 5; 153.6 K = -2.46, -9.83, 65.13, 153.6, 65.13, -9.83,
    //   -2.46 -> -2, -10, 65, 154, 65, -10, -2. Sum 260: entry 6 div 2 = 3
    //   gets -4 -> 150.
    // Pixel 2 mirrors pixel 0 around the centre of the row.
    const Lists expected = {
        {{0, -11}, {0, 26}, {0, 141}, {1, 107}, {3, -7}},
        {{0, -2}, {0, -10}, {1, 65}, {2, 150}, {3, 65}, {4, -10}, {4, -2}},
        {{1, -7}, {3, 107}, {4, 141}, {4, 26}, {4, -11}},
    };
    EXPECT_EQ(CubicAxisWeights(5, 3), expected);
}

TEST(CubicAxisWeights, SinglePixelAndSameSizeTakeOnePixelWhole) {
    EXPECT_EQ(CubicAxisWeights(1, 3), (Lists{{{0, 256}}, {{0, 256}}, {{0, 256}}}));
    EXPECT_EQ(CubicAxisWeights(3, 3), (Lists{{{0, 256}}, {{1, 256}}, {{2, 256}}}));
}

TEST(CubicAxisWeights, ReductionBeyond512TimesTakesThePixelAtTheCentre) {
    // s = 2/1100: s * 256 = 0.47 < 0.5, so every weight rounds to 0. The
    // centres are 550 * 0.5 - 0.5 = 274.5 and 550 * 1.5 - 0.5 = 824.5.
    EXPECT_EQ(CubicAxisWeights(1100, 2), (Lists{{{274, 256}}, {{824, 256}}}));
}

}  // namespace
}  // namespace orlenta
