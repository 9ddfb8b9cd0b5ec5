#pragma once
// Separable Gaussian blur of a 24-bit device-independent bitmap, in place.
// The exact bytes matter (they enter every score): 32-bit float weights,
// 64-bit sums in tap order, taps beyond the ends repeat the end pixel, each
// pass truncates its sums to bytes.
#include <cstdint>

namespace orlenta {

class Dib;

struct GaussKernel {
    uint8_t Size = 0;         // taps -Size .. +Size are used
    float Weights[201] = {};  // index -100 .. +100 stored at 0 .. 200
    float Weight(int n) const { return Weights[n + 100]; }
};

// The longest row or column the blur takes.
inline constexpr int kMaxBlurLine = 1'000'001;

// Weights exp(-t*t/2), t = j / radius, normalised to sum 1 and cut where both
// tails together weigh less than granularity / (2 * maxData); the kept taps
// are normalised again. A negative radius acts as its absolute value.
// FloatError for radius 0 or NaN, or maxData 0.
void MakeGaussKernel(GaussKernel& kernel, double radius, double maxData, double granularity);
// Throws Error "GBlur может работать только с 24-битными изображениями" for a
// bitmap that is not a 24-bit device-independent one; FloatError for radius 0
// or NaN. Both are raised before any pixel changes. Rows first (top down), then
// columns, each pass truncating to bytes; the pixel memory stays where it is.
// This is the plain reference that any faster blur must match byte for byte.
void GBlur(Dib& bitmap, double radius);
// Blurs N pixels of 3 bytes in place; Output holds at least N pixels and is
// scratch. Every output pixel is computed from the unchanged line, which is
// overwritten only at the end. RangeError for N beyond 0 .. kMaxBlurLine.
void BlurLine(uint8_t* line, int n, const GaussKernel& kernel, uint8_t* output);
int ClampIndex(int lower, int upper, int value);
// Value bounded to Lower .. Upper and truncated toward zero; FloatError for NaN.
int ClampChannel(int lower, int upper, double value);

}  // namespace orlenta
