#pragma once
// The cubic resampler of the fitting, fast: the same weight lists as
// ResampleCubic and the same bytes, with 32-bit sums, a vectorised vertical
// pass and a band of target rows per thread.
//
// Why the bytes are the same: the reference forms
// v = sum_x wx * (sum_y wy * c) exactly in 64-bit integers. Integer sums do
// not depend on their order, and when 255 * max sum|wy| * max sum|wx| stays
// below 2^31 no partial sum of either pass can leave 32 bits, so 32-bit
// arithmetic gives the same v (checked per call; otherwise the caller keeps
// to the reference). The byte is then the reference's: 0 below 0, 255 above
// 255 * 65536, else v / 65536.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "util/ZeroedBuffer.h"

namespace orlenta {

class Bitmap32;

// Row Y of a picture of the given width. It may return a row of its own
// memory, or fill Scratch (room for one row) and return it.
using RowSource = std::function<const uint32_t*(int y, uint32_t* scratch)>;

// Whether ResampleRowsFast can draw a picture of SourceWidth x SourceHeight
// into TargetWidth x TargetHeight (all at least 1) with the reference's bytes.
bool FastResampleExact(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Draws the whole source (rows from Rows) into the whole of Target, as
// ResampleCubic does. Only when FastResampleExact holds for the sizes.
void ResampleRowsFast(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target,
                      int threads);

// Resizes Target into the box of its current size as FitPicture does, from
// a picture of Width x Height whose rows come from Rows, and draws it.
// Returns false, with Target untouched, when the fast path cannot give the
// reference's bytes (or the picture is empty): FitPicture must draw then.
bool FitRowsFast(int width, int height, const RowSource& rows, Bitmap32& target, int threads);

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

// Told by a drawing, after each target row, the lowest source row that the
// remaining target rows read (INT_MAX after the last): the rows above it
// will not be asked for again. A drawing that tells it runs on one thread.
using RowsDone = std::function<void(int firstStillRead)>;

// ResampleRowsFast, and from the same reading of the rows the sums of the
// same drawing with every pixel of RowSpans x ColumnSpans taken as 0, into
// Holes (sized to Target).
void ResampleRowsFastWithHoles(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target,
                               const Spans& rowSpans, const Spans& columnSpans, FitSums& holes, int threads,
                               const RowsDone& done = {});

// The most source rows, from the first to the last, that one target row of
// a drawing from SourceHeight rows into TargetHeight rows reads.
int ResampleRowSpan(int sourceHeight, int targetHeight);

// FitRowsFast, and from the same reading of the rows, when the fit
// resamples (the picture is larger than the box), the sums of the same fit
// of the picture with every pixel of RowSpans x ColumnSpans taken as 0, into
// Holes (Holes left empty when the picture is only copied).
bool FitRowsFastWithHoles(int width, int height, const RowSource& rows, Bitmap32& target, const Spans& rowSpans,
                          const Spans& columnSpans, FitSums& holes, int threads, const RowsDone& done = {});

// When FitRowsFast would resample a Width x Height picture into a box of
// BoxWidth x BoxHeight (not copy it, nor leave it to the reference): the
// most source rows one target row reads. 0 otherwise.
int FastFitRowSpan(int width, int height, int boxWidth, int boxHeight);

// Adds to Sums, a fit of a Width x Height picture made by
// FitRowsFastWithHoles, the fit of a picture that is 0 but on the rectangles
// RowSpans[i] x ColumnSpans[j], each of one colour:
// Palette[Shades[i * ColumnSpans.size() + j]]. With the holes of the same
// spans, the sums are then those of the picture with the rectangles painted.
void AddRectanglesFit(int width, int height, const Spans& rowSpans, const Spans& columnSpans,
                      const uint8_t* shades, const std::vector<uint32_t>& palette, FitSums& sums, int threads);

// Target, sized to Sums, with the bytes the fit gives those sums.
void DrawSums(const FitSums& sums, Bitmap32& target, int threads);

}  // namespace orlenta
