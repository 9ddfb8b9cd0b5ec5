#pragma once
// The cubic convolution resampler of the fitting. Each axis gets, once per
// call, a list of (source pixel, integer weight) pairs per target pixel;
// the weights are in units of 1/256 and add up to exactly 256, so the
// per-pixel work is exact integer arithmetic and a uniform picture stays
// uniform. This is the plain reference: a faster resampler must give the
// same bytes.
#include <cstdint>
#include <vector>

namespace orlenta {

class Bitmap32;

struct CubicWeight {
    int32_t Source;  // column or row of the source, 0 .. S - 1
    int32_t Weight;  // in 1/256
    bool operator==(const CubicWeight&) const = default;
};
using CubicWeightList = std::vector<CubicWeight>;

// The cubic convolution kernel with a = -0.5, evaluated in float.
float CubicKernel(float x);

// The weight lists of the TargetSize pixels of an axis of SourceSize pixels
// (both at least 1).
std::vector<CubicWeightList> CubicAxisWeights(int32_t sourceSize, int32_t targetSize);

// Draws the whole of Source into the whole of Target (both not empty),
// replacing every target pixel, alpha included.
void ResampleCubic(const Bitmap32& source, Bitmap32& target);

}  // namespace orlenta
