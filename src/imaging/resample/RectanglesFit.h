#pragma once
// The map's fit, made in two parts: the fit of the picture with holes where
// the map's squares go (made by the fast resampler while the picture is
// read), and the fit of the squares alone, which depends on their colours
// only. The sums of a fit are exact integers, so the two add up to the fit
// of the painted picture.
#include <cstdint>
#include <utility>
#include <vector>

#include "util/ZeroedBuffer.h"

namespace orlenta {

class Bitmap32;

// A fit before its sums become bytes: four 32-bit sums per pixel, in the
// byte order of the pixels. The sums of a fit are exact integers, so the fit
// of a picture is the sum of the fits of any pictures that add up to it.
class FitSums {
public:
    void Reset(int width, int height);  // every sum 0
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    int32_t* Row(int y) { return sums_.data() + static_cast<size_t>(y) * width_ * 4; }
    const int32_t* Row(int y) const { return sums_.data() + static_cast<size_t>(y) * width_ * 4; }

private:
    int width_ = 0, height_ = 0;
    ZeroedBuffer<int32_t> sums_;
};

// Half-open ranges [first, last) of rows or columns, ascending, apart.
using Spans = std::vector<std::pair<int, int>>;

// Which span each of Extent rows (or columns) lies in, -1 for none.
std::vector<int> SpanOwners(const Spans& spans, int extent);

// Adds to Sums, a fit of a Width x Height picture made by
// FitRowsFastWithHoles, the fit of a picture that is 0 but on the rectangles
// RowSpans[i] x ColumnSpans[j], each of one colour:
// Palette[Shades[i * ColumnSpans.size() + j]]. With the holes of the same
// spans, the sums are then those of the picture with the rectangles painted.
void AddRectanglesFit(int width, int height, const Spans& rowSpans, const Spans& columnSpans, const uint8_t* shades,
                      const std::vector<uint32_t>& palette, FitSums& sums, int threads);

// Target, sized to Sums, with the bytes the fit gives those sums.
void DrawSums(const FitSums& sums, Bitmap32& target, int threads);

}  // namespace orlenta
