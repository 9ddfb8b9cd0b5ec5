#pragma once
// Fitting a picture into a box with the cubic kernel resampler: the scale,
// the new size and the drawing, on the fast path where it gives the
// reference's bytes.
#include "imaging/resample/FastResampler.h"
#include "imaging/resample/RectanglesFit.h"

namespace orlenta {

class Bitmap32;

// Scales Source down into the box of Target's current size (0 counts as 64),
// keeping the aspect ratio and never enlarging. FloatError for an empty Source.
void FitPicture(Bitmap32& source, Bitmap32& target);
// Resizes Target to Source's size times Scale (rounded to the nearest,
// ties to even; RangeError beyond 32 bits) and draws Source into it with the
// cubic resampler, or copies it when the sizes are equal. A size that
// rounds to 0 leaves Target empty.
void StretchPicture(Bitmap32& source, Bitmap32& target, double scale);

// Resizes Target into the box of its current size as FitPicture does, from
// a picture of Width x Height whose rows come from Rows, and draws it.
// Returns false, with Target untouched, when the fast path cannot give the
// reference's bytes (or the picture is empty): FitPicture must draw then.
bool FitRowsFast(int width, int height, const RowSource& rows, Bitmap32& target, int threads);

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

}  // namespace orlenta
