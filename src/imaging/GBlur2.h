#pragma once
// Separable Gaussian blur of a 24-bit device-independent bitmap, in place.
// The exact bytes matter (they enter every score): 32-bit float weights,
// 64-bit sums in tap order, taps beyond the ends repeat the end pixel, each
// pass truncates its sums to bytes.
#include <cstdint>

namespace orlenta {

class Dib;

struct GaussKernel {
    uint8_t Size = 0;       // taps -Size .. +Size are used
    float Weights[201] = {};  // index -100 .. +100 stored at 0 .. 200
    float Weight(int n) const { return Weights[n + 100]; }
};

void MakeGaussKernel(GaussKernel& kernel, double radius, double maxData, double granularity);
// Throws Error "GBlur может работать только с 24-битными изображениями" for a
// bitmap that is not a 24-bit device-independent one; FloatError for radius 0.
void GBlur(Dib& bitmap, double radius);
// Blurs N pixels of 3 bytes in place; Output holds at least N pixels.
void BlurLine(uint8_t* line, int n, const GaussKernel& kernel, uint8_t* output);
int ClampIndex(int lower, int upper, int value);
int ClampChannel(int lower, int upper, double value);

}  // namespace orlenta
