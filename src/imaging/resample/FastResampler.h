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

#include "imaging/resample/RectanglesFit.h"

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
void ResampleRowsFast(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target, int threads);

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

}  // namespace orlenta
