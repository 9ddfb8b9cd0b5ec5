#include "imaging/resample/FitPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/CubicResampler.h"
#include "util/Errors.h"
#include "util/Parallel.h"

namespace orlenta {

namespace {

constexpr int kDefaultBoxSide = 64;  // a target without a size gives this box

// Side * Scale in extended precision, rounded to the nearest integer with
// ties to even (the default rounding mode).
int32_t ScaledSide(int32_t side, double scale) {
    const long double size = std::nearbyintl(static_cast<long double>(side) * scale);
    if (!(size >= std::numeric_limits<int32_t>::min() && size <= std::numeric_limits<int32_t>::max()))
        throw RangeError("A picture side of " + std::to_string(side) + " pixels scaled by " + std::to_string(scale) +
                         " does not fit 32 bits");
    return static_cast<int32_t>(size);
}

void CopyPixels(const Bitmap32& source, Bitmap32& target) {
    const size_t count = static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height());
    std::copy(source.Bits(), source.Bits() + count, target.Bits());
}

// The scale that fits Width x Height into the box, never above 1.
double FitScale(int boxWidth, int boxHeight, int width, int height) {
    const double sx = static_cast<long double>(boxWidth) / width;
    const double sy = static_cast<long double>(boxHeight) / height;
    const double scale = sx < sy ? sx : sy;
    return scale > 1.0 ? 1.0 : scale;
}

int BoxSide(int side) { return side == 0 ? kDefaultBoxSide : side; }

}  // namespace

void FitPicture(Bitmap32& source, Bitmap32& target, const AnalysisOptions& options) {
    if (target.Width() == 0) target.SetWidth(kDefaultBoxSide);
    if (target.Height() == 0) target.SetHeight(kDefaultBoxSide);
    if (source.Empty())
        throw FloatError("Cannot fit an empty picture (" + std::to_string(source.Width()) + " x " +
                         std::to_string(source.Height()) + " pixels) into a box");
    StretchPicture(source, target, FitScale(target.Width(), target.Height(), source.Width(), source.Height()), options);
}

namespace {

struct Holes {
    const Spans& rows;
    const Spans& columns;
    FitSums& sums;
    const RowsDone& done;
};

// The fitted size of a Width x Height picture in the box of Target's size.
struct FastFit {
    bool possible = false;  // false: the reference must draw
    int32_t width = 0, height = 0;
    bool copy = false;  // the picture fits as it is
};

FastFit PlanFastFit(int width, int height, int boxWidth, int boxHeight) {
    FastFit plan;
    if (width <= 0 || height <= 0) return plan;
    const double scale = FitScale(BoxSide(boxWidth), BoxSide(boxHeight), width, height);
    plan.height = ScaledSide(height, scale);
    plan.width = ScaledSide(width, scale);
    plan.copy = plan.width == width && plan.height == height;
    plan.possible =
        plan.width <= 0 || plan.height <= 0 || plan.copy || FastResampleExact(width, height, plan.width, plan.height);
    return plan;
}

bool FitRows(int width, int height, const RowSource& rows, Bitmap32& target, int threads, const Holes* holes) {
    const FastFit plan = PlanFastFit(width, height, target.Width(), target.Height());
    if (!plan.possible) return false;
    const int32_t newWidth = plan.width, newHeight = plan.height;
    const bool copy = plan.copy;
    target.Resampler = ResamplerKind::KernelCubicDynamic;
    target.SetSize(newWidth, newHeight);
    if (holes) holes->sums.Reset(0, 0);
    if (target.Empty()) return true;
    if (copy) {
        ParallelRanges(height, threads, 64, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                const uint32_t* row = rows(y, target.ScanLine(y));
                if (row != target.ScanLine(y)) std::copy_n(row, width, target.ScanLine(y));
            }
        });
    } else if (holes) {
        ResampleRowsFastWithHoles(width, height, rows, target, holes->rows, holes->columns, holes->sums, threads,
                                  holes->done);
    } else {
        ResampleRowsFast(width, height, rows, target, threads);
    }
    return true;
}

}  // namespace

bool FitRowsFast(int width, int height, const RowSource& rows, Bitmap32& target, int threads) {
    return FitRows(width, height, rows, target, threads, nullptr);
}

bool FitRowsFastWithHoles(int width, int height, const RowSource& rows, Bitmap32& target, const Spans& rowSpans,
                          const Spans& columnSpans, FitSums& holes, int threads, const RowsDone& done) {
    const Holes wanted{rowSpans, columnSpans, holes, done};
    return FitRows(width, height, rows, target, threads, &wanted);
}

int FastFitRowSpan(int width, int height, int boxWidth, int boxHeight) {
    const FastFit plan = PlanFastFit(width, height, boxWidth, boxHeight);
    if (!plan.possible || plan.copy || plan.width <= 0 || plan.height <= 0) return 0;
    return ResampleRowSpan(height, plan.height);
}

void StretchPicture(Bitmap32& source, Bitmap32& target, double scale, const AnalysisOptions& options) {
    target.Resampler = ResamplerKind::KernelCubicDynamic;
    source.Resampler = ResamplerKind::KernelCubicDynamic;
    if (&source == &target) {
        // Resizing the target would discard the source: draw from a copy.
        Bitmap32 copy = source;
        StretchPicture(copy, target, scale, options);
        return;
    }
    const int32_t height = ScaledSide(source.Height(), scale);
    const int32_t width = ScaledSide(source.Width(), scale);
    target.SetSize(width, height);
    if (target.Empty()) return;
    if (width == source.Width() && height == source.Height())
        CopyPixels(source, target);
    else if (!options.reference && FastResampleExact(source.Width(), source.Height(), width, height))
        ResampleRowsFast(
            source.Width(), source.Height(), [&source](int y, uint32_t*) { return source.ScanLine(y); }, target,
            options.threads);
    else
        ResampleCubic(source, target);
}

}  // namespace orlenta
