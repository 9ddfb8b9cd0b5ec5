#include "analysis/grid/BlurFeatures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/grid/CellGrid.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/blur/GBlurFast.h"
#include "imaging/blur/PhasedRows.h"
#include "util/Parallel.h"
#include "util/RowGate.h"
#include "util/TargetClones.h"

namespace orlenta {

namespace {

constexpr int kBytesPerPixel = 3;  // blue, green, red, as the blurred copy holds them
constexpr int kLevels = 3;         // the source blurred once, twice and three times
constexpr int kMinCentreRowsPerBand = 32;
// Bands that follow a decoder: small enough that the threads keep close
// behind it, large enough that the rows a band shares with the next one
// (recomputed by both) stay a few percent.
constexpr int kFollowingCentreRows = 48;

ORLENTA_TARGET_CLONES void AbsoluteDifferences(const uint8_t* a, const uint8_t* b, uint8_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(std::max(a[i], b[i]) - std::min(a[i], b[i]));
}

// The working rows of a band, passed on from band to band: made afresh for
// every band they cost a few hundred page faults a picture.
constexpr int kSourceLines = 3;  // centre rows whose levels are sampled at about the same time

struct BandRows {
    // padded[0]: a source row narrowed; padded[L]: level L of a row; all
    // phased.
    std::vector<uint8_t> padded[kLevels + 1];
    std::vector<uint8_t> rings[kLevels];
    std::vector<int> ringRows[kLevels];  // the row each ring slot holds, -1 for none
    // Of the grid's columns only, from the first to the last:
    std::vector<uint8_t> differences;                // of a centre row being sampled
    std::vector<uint8_t> sourceLines[kSourceLines];  // centre rows narrowed, kept for all their levels
    int sourceLineRows[kSourceLines] = {};           // the row each holds, -1 for none
};

class BandRowsPool {
public:
    std::unique_ptr<BandRows> Take() {
        std::lock_guard hold(lock_);
        if (free_.empty()) return std::make_unique<BandRows>();
        std::unique_ptr<BandRows> rows = std::move(free_.back());
        free_.pop_back();
        return rows;
    }
    void Give(std::unique_ptr<BandRows> rows) {
        std::lock_guard hold(lock_);
        free_.push_back(std::move(rows));
    }

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<BandRows>> free_;
};

// The grid rows First .. Last - 1 of one band. Blur level L (1 .. 3) of
// picture row r is the column pass over the row passes of level L - 1 at
// rows r - Size .. r + Size, each clamped to the picture, exactly as a
// whole-picture blur repeats its edge rows. Rows are asked for in rising
// order, so each level keeps only a ring of its last row passes. The last
// level is computed at the grid's columns only.
class FeatureBand {
public:
    // Every row of Rows is written before it is read: it may come from an
    // earlier band.
    FeatureBand(const Bitmap32& source, const FollowedRows* sourceRows, const IntegerKernel& kernel,
                const PhasedRows& phased, const std::vector<int32_t>& rowCentres,
                const std::vector<int32_t>& columnCentres, CellGrid& cells, int first, int last, BandRows& rows)
        : source_(source), sourceRows_(sourceRows), kernel_(kernel), size_(kernel.taps / 2), phased_(phased),
          rowCentres_(rowCentres), columnCentres_(columnCentres), cells_(cells), first_(first), last_(last),
          rows_(rows) {
        for (std::vector<uint8_t>& padded : rows_.padded) padded.resize(phased.Bytes());
        const size_t spanBytes = static_cast<size_t>(phased.ColumnSpan()) * kBytesPerPixel;
        rows_.differences.resize(spanBytes);
        for (int i = 0; i < kSourceLines; ++i) {
            rows_.sourceLines[i].resize(spanBytes);
            rows_.sourceLineRows[i] = -1;
        }
        for (int level = 0; level < kLevels; ++level) {
            rows_.rings[level].resize(static_cast<size_t>(kernel.taps) * phased.Bytes());
            rows_.ringRows[level].assign(static_cast<size_t>(kernel.taps), -1);
        }
    }

    void Run() {
        for (int k = first_; k < last_; ++k) Blurred(kLevels, rowCentres_[static_cast<size_t>(k)]);
    }

private:
    int Height() const { return source_.Height(); }
    int ClampRow(int r) const { return std::clamp(r, 0, Height() - 1); }

    // Level L of row R after both passes (at the grid's columns only for the
    // last level); valid until the next call for L.
    const uint8_t* Blurred(int level, int r) {
        const uint8_t* taps[201];
        // Tap i reads row r - (i - Size): the first tap the lowest row. The
        // rows are fetched from the top down so that the ring keeps them all.
        for (int i = kernel_.taps - 1; i >= 0; --i) taps[i] = RowPassed(level, ClampRow(r + size_ - i));
        uint8_t* out = rows_.padded[level].data();
        if (level < kLevels) {
            ConvolveLine(taps, kernel_, out, static_cast<int>(phased_.Bytes()));
        } else {
            const size_t at = phased_.At(phased_.Phase(), phased_.FirstColumn());
            for (int i = 0; i < kernel_.taps; ++i) taps[i] += at;
            ConvolveLine(taps, kernel_, out + at, phased_.ColumnSpan() * kBytesPerPixel);
        }
        Sample(level, r, out);
        return out;
    }

    // Level L of row R after its row pass only (row R of the picture).
    const uint8_t* RowPassed(int level, int r) {
        const size_t slot = static_cast<size_t>(r % kernel_.taps);
        uint8_t* ring = rows_.rings[level - 1].data() + slot * phased_.Bytes();
        int& held = rows_.ringRows[level - 1][slot];
        if (held == r) return ring;
        // The level below, straight into its padded row.
        uint8_t* const pad = rows_.padded[level - 1].data();
        if (level == 1) {
            if (sourceRows_) sourceRows_->gate.Require(r + 1);
            phased_.Narrow(source_.ScanLine(r), pad);
        } else {
            Blurred(level - 1, r);
            phased_.RepeatEnds(pad);
        }
        if (level < kLevels) {
            for (int q = 0; q < phased_.Period(); ++q) phased_.RowPass(pad, q, 0, phased_.Count(q), kernel_, ring);
        } else {
            phased_.RowPass(pad, phased_.Phase(), phased_.FirstColumn(), phased_.ColumnSpan(), kernel_, ring);
        }
        held = r;
        return ring;
    }

    // Records level L of row R at the centres of that row, when it is a grid
    // row of this band.
    void Sample(int level, int r, const uint8_t* blurred) {
        const auto begin = rowCentres_.begin() + first_, end = rowCentres_.begin() + last_;
        const auto found = std::lower_bound(begin, end, r);
        if (found == end || *found != r) return;
        const int centre = static_cast<int>(found - rowCentres_.begin());
        CellSample* cells = cells_[centre];
        // The differences of the whole span go faster in vectors than those
        // of the centres one by one.
        const size_t spanBytes = rows_.differences.size();
        AbsoluteDifferences(blurred + phased_.At(phased_.Phase(), phased_.FirstColumn()), SourceLine(centre, r),
                            rows_.differences.data(), static_cast<int>(spanBytes));
        const int first = 3 * (level - 1);
        // Read through locals: the cells' bytes may alias anything.
        const uint8_t* differences = rows_.differences.data();
        const int* indices = phased_.ColumnIndices();
        const int firstIndex = phased_.FirstColumn();
        const int count = static_cast<int>(columnCentres_.size());
        for (int i = 0; i < count; ++i) {
            const uint8_t* difference = differences + static_cast<size_t>(indices[i] - firstIndex) * kBytesPerPixel;
            uint8_t* d = cells[i].dRGB + first;
            d[0] = difference[2];  // red
            d[1] = difference[1];  // green
            d[2] = difference[0];  // blue
        }
    }

    // The grid's columns of centre row R (the grid's row Centre) narrowed,
    // once for its three levels: each level is sampled while at most two
    // more centre rows are. Every source row the band reads has passed the
    // gate on its way to the first level.
    const uint8_t* SourceLine(int centre, int r) {
        const int slot = centre % kSourceLines;
        uint8_t* line = rows_.sourceLines[slot].data();
        if (rows_.sourceLineRows[slot] != r) {
            phased_.NarrowColumns(source_.ScanLine(r), line);
            rows_.sourceLineRows[slot] = r;
        }
        return line;
    }

    const Bitmap32& source_;
    const FollowedRows* sourceRows_;
    const IntegerKernel& kernel_;
    int size_;
    const PhasedRows& phased_;
    const std::vector<int32_t>& rowCentres_;
    const std::vector<int32_t>& columnCentres_;
    CellGrid& cells_;
    int first_, last_;
    BandRows& rows_;
};

// The lowest band not yet done, as bands finish in any order: the rows
// above its first one are done with.
class LowestBand {
public:
    explicit LowestBand(int bands) : done_(static_cast<size_t>(bands), false) {}
    // The lowest band not done once Band is (the band count when all are).
    int Finished(int band) {
        std::lock_guard hold(lock_);
        done_[static_cast<size_t>(band)] = true;
        while (lowest_ < static_cast<int>(done_.size()) && done_[static_cast<size_t>(lowest_)]) ++lowest_;
        return lowest_;
    }

private:
    std::mutex lock_;
    std::vector<bool> done_;
    int lowest_ = 0;
};

bool MakeFeatureKernel(double radius, IntegerKernel& integer) {
    GaussKernel kernel;
    MakeGaussKernel(kernel, radius, 255.0, 1.0);
    return MakeIntegerKernel(kernel, integer);
}

// The kernel for a Width x Height picture, when the features can be had in
// integers for it.
bool FeatureKernelFor(int width, int height, double radius, IntegerKernel& integer) {
    return width <= kMaxBlurLine && height <= kMaxBlurLine && MakeFeatureKernel(radius, integer);
}

}  // namespace

bool BlurFeaturesApply(int width, int height, double radius) {
    IntegerKernel integer;
    return FeatureKernelFor(width, height, radius, integer);
}

bool SampleBlurFeatures(const Bitmap32& source, double radius, const std::vector<int32_t>& rowCentres,
                        const std::vector<int32_t>& columnCentres, CellGrid& cells, int threads,
                        const FollowedRows* sourceRows, const std::function<void(int, int)>& bandDone) {
    IntegerKernel integer;
    if (!FeatureKernelFor(source.Width(), source.Height(), radius, integer)) return false;
    if (rowCentres.empty() || columnCentres.empty()) return true;
    const int rows = static_cast<int>(rowCentres.size());
    const PhasedRows phased(source.Width(), integer.taps / 2, columnCentres);
    BandRowsPool pool;
    const auto band = [&](int first, int last) {
        std::unique_ptr<BandRows> working = pool.Take();
        FeatureBand(source, sourceRows, integer, phased, rowCentres, columnCentres, cells, first, last, *working).Run();
        pool.Give(std::move(working));
        if (bandDone) bandDone(first, last);
    };
    if (!sourceRows) {
        ParallelRanges(rows, threads, kMinCentreRowsPerBand, band);
        return true;
    }
    const int reach = kLevels * (integer.taps / 2);
    LowestBand lowest((rows - 1) / kFollowingCentreRows + 1);
    // Beside a decoder and a fit, more threads than these would only take
    // turns with them; once the decoder is done its processor is free, and
    // the rest join in for the bands still left.
    const int early = std::max(1, threads - 2);
    const int height = source.Height();
    ParallelChunks(
        rows, early, kFollowingCentreRows,
        [&](int first, int last) {
            try {
                band(first, last);
            } catch (...) {
                // The rows this band holds go at once: nothing reads them any
                // more, and whoever follows the readers must not wait for it.
                sourceRows->reader.Release(RowGate::kAllRows);
                throw;
            }
            const int next = lowest.Finished(first / kFollowingCentreRows) * kFollowingCentreRows;
            sourceRows->reader.Release(next < rows ? std::max(0, rowCentres[static_cast<size_t>(next)] - reach)
                                                   : RowGate::kAllRows);
        },
        threads - early, [&] { sourceRows->gate.Require(height); });
    return true;
}

}  // namespace orlenta
