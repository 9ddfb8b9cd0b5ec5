#pragma once
// The cubic weights of one axis of a fit as flat tables, and the sums of
// one pixel's four channels: what the fast resampler and the rectangles'
// fit share. Used inside imaging/resample/ only.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orlenta::fit {

inline constexpr int kChannels = 4;
inline constexpr int64_t kFullScale = 255 * 65'536;

// Source pixels a horizontal step in vectors reads at once.
inline constexpr int kGroup = 4;

// The weight lists of one axis as flat arrays.
struct AxisTable {
    std::vector<int32_t> start;   // entries of target pixel i: start[i] .. start[i + 1] - 1
    std::vector<int32_t> source;  // source pixel of each entry
    std::vector<int32_t> weight;
    int64_t largestAbsSum = 0;  // the largest sum of |weight| of one target pixel
    // The same lists over runs of neighbouring source pixels, kGroup at a
    // time: target pixel i reads source pixels first[i] onwards, with the
    // weights runStart[i] .. runStart[i + 1] - 1 (zero for a pixel it does
    // not read; summed for one it reads twice, as the clamped ends do).
    // Its sum is the same integer either way.
    std::vector<int32_t> first;
    std::vector<int32_t> runStart;
    std::vector<int32_t> runWeight;
    int32_t runReach = 0;  // how far past the last source pixel a run may reach
};

// The tables of the last few axes made: one picture's fits ask for the same
// two several times over (the checks, the fit, the map), and each making
// allocates a weight list per target pixel.
std::shared_ptr<const AxisTable> Axis(int32_t sourceSize, int32_t targetSize);

// Whether 255 times the largest weight sums of both axes stays below 2^31,
// so that no partial sum of a fit leaves 32 bits.
bool FitsIn32Bits(const AxisTable& columns, const AxisTable& rows);

// The four channels of one pixel side by side.
using PixelSums = int32_t __attribute__((vector_size(16)));

inline PixelSums LoadSums(const int32_t* sums) {
    PixelSums s;
    std::memcpy(&s, sums, sizeof s);
    return s;
}

// Each channel's byte is the reference's: 0 below 0, 255 above 255 * 65536,
// else the sum / 65536.
inline uint32_t PixelOf(PixelSums total) {
    total = total < 0 ? 0 : total;
    total = total > static_cast<int32_t>(kFullScale) ? static_cast<int32_t>(kFullScale) : total;
    total >>= 16;
    return static_cast<uint32_t>(total[0]) | static_cast<uint32_t>(total[1]) << 8 |
           static_cast<uint32_t>(total[2]) << 16 | static_cast<uint32_t>(total[3]) << 24;
}

}  // namespace orlenta::fit
