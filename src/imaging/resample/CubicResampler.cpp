#include "imaging/resample/CubicResampler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "imaging/bitmap/Bitmap32.h"
#include "util/Errors.h"

namespace orlenta {

// Precision. The weights must come out the same on every machine and in
// every faster version of this resampler, so the precision of each step is
// fixed, and -ffp-contract=off keeps the compiler from fusing any of it:
//  - float: the scale D / S, its inverse f, the reach 2 f, the centre
//    m = f (i + 0.5) - 0.5 (each operation rounded to float), m - reach and
//    m + reach for the range of j, and every operation inside the kernel;
//  - the kernel argument (m - j) s: the difference is exact in long double,
//    the product is rounded once to long double and then once to float;
//  - the weight s * 256 * K: exact in double (24 by 24 significant bits), so
//    the only rounding is the one to the nearest integer, ties to even;
//  - the combination of the two axes: exact integer arithmetic.

namespace {

constexpr int32_t kUnit = 256;                // the weights of one axis add up to this
constexpr int64_t kFullScale = 255 * 65'536;  // 255 in units of 1/(256 * 256)
constexpr int kChannels = 4;                  // alpha, red, green, blue

// The rounding mode is the default one: to nearest, ties to even.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

int32_t ClampIndex(int64_t index, int32_t size) {
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, size - 1));
}

// Makes the weights of one target pixel add up to exactly 256 by giving the
// rounding error to the middle entry. A pixel whose every weight rounded to
// 0 (a reduction by more than 512 times) takes the source pixel at its centre.
void Normalise(CubicWeightList& list, float centre, int32_t sourceSize) {
    if (list.empty()) {
        list.push_back({ClampIndex(static_cast<int64_t>(std::floor(centre)), sourceSize), kUnit});
        return;
    }
    int32_t sum = 0;
    for (const CubicWeight& entry : list) sum += entry.Weight;
    if (sum != kUnit) list[(list.size() - 1) / 2].Weight -= sum - kUnit;
}

// Reduction (scale < 1): the kernel is stretched by f = 1 / scale, so it
// reaches 2 f source pixels to each side of the centre, and scaled down by
// scale so that its weights still add up to about 256.
CubicWeightList ShrinkWeights(int32_t i, int32_t sourceSize, float scale) {
    const float f = 1.0f / scale;
    const float reach = 2.0f * f;
    const float centre = f * (static_cast<float>(i) + 0.5f) - 0.5f;
    const auto first = static_cast<int64_t>(std::floor(centre - reach));
    const auto last = static_cast<int64_t>(std::ceil(centre + reach));
    CubicWeightList list;
    for (int64_t j = first; j <= last; ++j) {
        const auto x = static_cast<float>((static_cast<long double>(centre) - j) * scale);
        const int32_t weight = RoundHalfEven(static_cast<double>(scale) * kUnit * CubicKernel(x));
        if (weight != 0) list.push_back({ClampIndex(j, sourceSize), weight});
    }
    Normalise(list, centre, sourceSize);
    return list;
}

// Enlargement (scale > 1; the fitting never enlarges, a direct stretch may):
// plain interpolation with the kernel at its own width of 2 source pixels.
CubicWeightList EnlargeWeights(int32_t i, int32_t sourceSize, float scale) {
    const float f = 1.0f / scale;
    const float centre = f * (static_cast<float>(i) + 0.5f) - 0.5f;
    const auto first = static_cast<int64_t>(std::floor(centre - 2.0f));
    const auto last = static_cast<int64_t>(std::ceil(centre + 2.0f));
    CubicWeightList list;
    for (int64_t j = first; j <= last; ++j) {
        const auto x = static_cast<float>(static_cast<long double>(centre) - j);
        const int32_t weight = RoundHalfEven(static_cast<double>(kUnit) * CubicKernel(x));
        if (weight != 0) list.push_back({ClampIndex(j, sourceSize), weight});
    }
    Normalise(list, centre, sourceSize);
    return list;
}

int32_t Channel(uint32_t pixel, int channel) { return (pixel >> (24 - 8 * channel)) & 0xFF; }

uint32_t ChannelByte(int64_t sum) {
    if (sum < 0) return 0;
    if (sum > kFullScale) return 255;
    return static_cast<uint32_t>(sum / 65'536);
}

// The vertical step for one target row: the weighted sum of the source rows
// of Rows, for every source column and channel.
void SumRows(const Bitmap32& source, const CubicWeightList& rows, std::vector<int64_t>& sums) {
    std::fill(sums.begin(), sums.end(), 0);
    for (const CubicWeight& row : rows) {
        const uint32_t* line = source.ScanLine(row.Source);
        for (int32_t x = 0; x < source.Width(); ++x)
            for (int c = 0; c < kChannels; ++c)
                sums[static_cast<size_t>(x) * kChannels + c] += int64_t{row.Weight} * Channel(line[x], c);
    }
}

// The horizontal step for one target pixel.
uint32_t CombineColumns(const CubicWeightList& columns, const std::vector<int64_t>& sums) {
    int64_t total[kChannels] = {};
    for (const CubicWeight& column : columns)
        for (int c = 0; c < kChannels; ++c)
            total[c] += int64_t{column.Weight} * sums[static_cast<size_t>(column.Source) * kChannels + c];
    uint32_t pixel = 0;
    for (int c = 0; c < kChannels; ++c) pixel |= ChannelByte(total[c]) << (24 - 8 * c);
    return pixel;
}

}  // namespace

float CubicKernel(float x) {
    constexpr float a = -0.5f;
    const float t = std::fabs(x);
    const float t2 = t * t;
    const float t3 = t2 * t;
    if (t < 1.0f) return (a + 2.0f) * t3 - (a + 3.0f) * t2 + 1.0f;
    if (t < 2.0f) return a * (t3 - 5.0f * t2 + 8.0f * t - 4.0f);
    return 0.0f;
}

std::vector<CubicWeightList> CubicAxisWeights(int32_t sourceSize, int32_t targetSize) {
    if (sourceSize < 1 || targetSize < 1)
        throw RangeError("Cannot resample " + std::to_string(sourceSize) + " pixels to " + std::to_string(targetSize));
    std::vector<CubicWeightList> lists(static_cast<size_t>(targetSize));
    // Both sizes are far below 2^24, so they are exact as floats and the
    // quotient is rounded once.
    const float scale = static_cast<float>(targetSize) / static_cast<float>(sourceSize);
    for (int32_t i = 0; i < targetSize; ++i) {
        CubicWeightList& list = lists[static_cast<size_t>(i)];
        if (sourceSize == 1)
            list = {{0, kUnit}};
        else if (scale == 1.0f)
            list = {{ClampIndex(i, sourceSize), kUnit}};
        else if (scale < 1.0f)
            list = ShrinkWeights(i, sourceSize, scale);
        else
            list = EnlargeWeights(i, sourceSize, scale);
    }
    return lists;
}

void ResampleCubic(const Bitmap32& source, Bitmap32& target) {
    const std::vector<CubicWeightList> columns = CubicAxisWeights(source.Width(), target.Width());
    const std::vector<CubicWeightList> rows = CubicAxisWeights(source.Height(), target.Height());
    std::vector<int64_t> sums(static_cast<size_t>(source.Width()) * kChannels);
    for (int32_t y = 0; y < target.Height(); ++y) {
        SumRows(source, rows[static_cast<size_t>(y)], sums);
        uint32_t* line = target.ScanLine(y);
        for (int32_t x = 0; x < target.Width(); ++x) line[x] = CombineColumns(columns[static_cast<size_t>(x)], sums);
    }
}

}  // namespace orlenta
