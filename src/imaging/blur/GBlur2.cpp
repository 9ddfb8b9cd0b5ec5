#include "imaging/blur/GBlur2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/bitmap/Dib.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

constexpr int kBytesPerPixel = 3;

// Divides every weight of -first .. +first by their sum, added in index order.
// Each quotient is taken in extended precision and rounded once to float.
void Normalise(GaussKernel& kernel, int first) {
    double sum = 0.0;
    for (int j = -first; j <= first; ++j) sum += kernel.Weight(j);
    for (int j = -first; j <= first; ++j) {
        float& weight = kernel.Weights[j + 100];
        weight = static_cast<float>(static_cast<long double>(weight) / sum);
    }
}

// Drops taps from the outside in while the weight of both tails together stays
// below delta. The tap that brings the tail to delta is dropped as well.
int TailCut(const GaussKernel& kernel, double delta) {
    int k = 100;
    double tail = 0.0;
    while (tail < delta && k > 1) {
        tail += 2.0 * kernel.Weight(k);
        --k;
    }
    return k;
}

void CheckLineLength(int64_t n) {
    if (n < 0 || n > kMaxBlurLine)
        throw RangeError("A line of " + std::to_string(n) + " pixels is beyond what the blur handles (" + "0 to " +
                         std::to_string(kMaxBlurLine) + ")");
}

void CheckBlurrable(const Dib& bitmap) {
    if (!bitmap.IsDeviceIndependent() || bitmap.Format() != PixelFormat::Bits24)
        throw Error("GBlur может работать только с 24-битными изображениями");
    CheckLineLength(bitmap.Width());
    CheckLineLength(bitmap.Height());
}

std::vector<uint8_t*> RowTable(Dib& bitmap) {
    std::vector<uint8_t*> rows(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) rows[y] = bitmap.ScanLine(y);
    return rows;
}

// Every row blurred in place, from the top down.
void BlurRows(const std::vector<uint8_t*>& rows, int width, const GaussKernel& kernel, uint8_t* output) {
    for (uint8_t* row : rows) BlurLine(row, width, kernel, output);
}

// Every column, left to right, copied out into a contiguous buffer of Height
// pixels, blurred there and copied back.
void BlurColumns(const std::vector<uint8_t*>& rows, int width, const GaussKernel& kernel, uint8_t* column,
                 uint8_t* output) {
    const int height = static_cast<int>(rows.size());
    for (int x = 0; x < width; ++x) {
        const size_t offset = static_cast<size_t>(x) * kBytesPerPixel;
        for (int y = 0; y < height; ++y) std::memcpy(column + y * kBytesPerPixel, rows[y] + offset, kBytesPerPixel);
        BlurLine(column, height, kernel, output);
        for (int y = 0; y < height; ++y) std::memcpy(rows[y] + offset, column + y * kBytesPerPixel, kBytesPerPixel);
    }
}

}  // namespace

void MakeGaussKernel(GaussKernel& kernel, double radius, double maxData, double granularity) {
    // Checked here because a division by zero gives infinity silently, and a
    // NaN would reach the truncation to bytes.
    if (radius == 0.0) throw FloatError("Division by zero: the blur radius is 0");
    if (std::isnan(radius)) throw FloatError("Invalid floating-point operation: the blur radius is not a number");
    if (maxData == 0.0) throw FloatError("Division by zero: the blur's largest data value is 0");

    for (int j = -100; j <= 100; ++j) {
        const long double t = j / radius;  // a double quotient, squared in extended precision
        kernel.Weights[j + 100] = static_cast<float>(std::exp(-t * t / 2));
    }
    Normalise(kernel, 100);
    const double delta = granularity / (2.0 * maxData);
    kernel.Size = static_cast<uint8_t>(TailCut(kernel, delta));
    Normalise(kernel, kernel.Size);
}

void GBlur(Dib& bitmap, double radius) {
    CheckBlurrable(bitmap);
    GaussKernel kernel;
    MakeGaussKernel(kernel, radius, 255.0, 1.0);

    // Every buffer exists before the first pixel changes, so a lack of memory
    // leaves the picture as it was rather than blurred along one axis only.
    const int width = bitmap.Width(), height = bitmap.Height();
    const std::vector<uint8_t*> rows = RowTable(bitmap);
    std::vector<uint8_t> column(static_cast<size_t>(height) * kBytesPerPixel);
    std::vector<uint8_t> output(static_cast<size_t>(std::max(width, height)) * kBytesPerPixel);
    BlurRows(rows, width, kernel, output.data());
    BlurColumns(rows, width, kernel, column.data(), output.data());
}

void BlurLine(uint8_t* line, int n, const GaussKernel& kernel, uint8_t* output) {
    CheckLineLength(n);
    const int size = kernel.Size;
    for (int j = 0; j < n; ++j) {
        double blue = 0.0, green = 0.0, red = 0.0;
        for (int tap = -size; tap <= size; ++tap) {
            const double w = kernel.Weight(tap);
            const uint8_t* sample = line + ClampIndex(0, n - 1, j - tap) * kBytesPerPixel;
            blue += w * sample[0];
            green += w * sample[1];
            red += w * sample[2];
        }
        uint8_t* out = output + j * kBytesPerPixel;
        out[0] = static_cast<uint8_t>(ClampChannel(0, 255, blue));
        out[1] = static_cast<uint8_t>(ClampChannel(0, 255, green));
        out[2] = static_cast<uint8_t>(ClampChannel(0, 255, red));
    }
    // Only now: every output pixel above was computed from the unchanged line.
    if (n > 0) std::memcpy(line, output, static_cast<size_t>(n) * kBytesPerPixel);
}

int ClampIndex(int lower, int upper, int value) {
    if (value > upper) return upper;
    if (value < lower) return lower;
    return value;
}

int ClampChannel(int lower, int upper, double value) {
    if (std::isnan(value)) throw FloatError("Invalid floating-point operation: a blurred value is not a number");
    if (value > upper) return upper;
    if (value < lower) return lower;
    return static_cast<int>(value);  // truncates toward zero
}

}  // namespace orlenta
