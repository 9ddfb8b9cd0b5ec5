#pragma once
// The blur of the analysis, fast: the same bytes as GBlur, computed in exact
// integer arithmetic, a band of rows per thread, the row and column passes
// fused so that every row is read and written once per blur.
//
// Why the bytes are the same: every weight is a float below 1, so when each
// weight times 2^28 is an integer (the weights of radius 1 need at most 2^28),
// every product weight * byte and every partial sum of the reference is a
// multiple of 2^-28 below 2^25, exact in a double in any order. The reference
// result trunc(sum) is then the integer sum of (weight * 2^28) * byte shifted
// right by 28, limited to 255. Kernels whose weights are finer than 2^-28 are
// left to the reference.
#include <cstdint>

namespace orlenta {

class Dib;
struct GaussKernel;

// The kernel's weights as integers in units of 2^-28, split into a high and
// a low 14-bit half so that every sum fits 32 bits. False when a weight is
// not a whole multiple of 2^-28 (the reference must blur then).
struct IntegerKernel {
    int taps = 0;            // 2 * Size + 1
    int32_t high[201] = {};  // tap i is the kernel's tap i - Size
    int32_t low[201] = {};
};
bool MakeIntegerKernel(const GaussKernel& kernel, IntegerKernel& integer);

// GBlur(bitmap, radius) with the same checks, errors and bytes, on up to
// Threads threads. Falls back to GBlur itself when the kernel is not exact
// in integers.
void GBlurFast(Dib& bitmap, double radius, int threads);

// One output line: out[p] = min(255, (sum over taps i of
// weight[i] * taps[i][p]) >> 28) for p = 0 .. n - 1.
void ConvolveLine(const uint8_t* const* taps, const IntegerKernel& kernel, uint8_t* out, int n);

}  // namespace orlenta
