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

// The 32-bit pixels of a row as blue, green, red bytes, the alpha bytes
// dropped. Writes exactly 3 * Width bytes. A plain loop that the compiler
// vectorises: a byte shuffle by hand, and a 64-byte permute on processors
// that have one, gave no measurable gain on a 24-megapixel photo (whole
// run within 2 %, well inside the noise).
ORLENTA_TARGET_CLONES void NarrowRow(const uint32_t* row, int width, uint8_t* out) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(row);
    for (int x = 0; x < width; ++x) {
        out[3 * x] = in[4 * x];
        out[3 * x + 1] = in[4 * x + 1];
        out[3 * x + 2] = in[4 * x + 2];
    }
}

ORLENTA_TARGET_CLONES void AbsoluteDifferences(const uint8_t* a, const uint8_t* b, uint8_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(std::max(a[i], b[i]) - std::min(a[i], b[i]));
}

// The working rows of a band, passed on from band to band: made afresh for
// every band they cost a few hundred page faults a picture.
constexpr int kSourceLines = 3;  // centre rows whose levels are sampled at about the same time

struct BandRows {
    // padded[0]: a source row narrowed; padded[L]: level L of a row. Each
    // with Size pixels of room on either side, where the row pass of the
    // next level repeats its end pixels.
    std::vector<uint8_t> padded[kLevels + 1];
    std::vector<uint8_t> differences;                // of a centre row being sampled
    std::vector<uint8_t> sourceLines[kSourceLines];  // centre rows narrowed, kept for all their levels
    int sourceLineRows[kSourceLines] = {};           // the row each holds, -1 for none
    std::vector<uint8_t> rings[kLevels];
    std::vector<int> ringRows[kLevels];  // the row each ring slot holds, -1 for none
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
// order, so each level keeps only a ring of its last row passes.
class FeatureBand {
public:
    // Every row of Rows is written before it is read: it may come from an
    // earlier band.
    FeatureBand(const Bitmap32& source, const FollowedRows* sourceRows, const IntegerKernel& kernel,
                const std::vector<int32_t>& rowCentres, const std::vector<int32_t>& columnCentres, CellGrid& cells,
                int first, int last, BandRows& rows)
        : source_(source), sourceRows_(sourceRows), kernel_(kernel), size_(kernel.taps / 2), rowCentres_(rowCentres),
          columnCentres_(columnCentres), cells_(cells), first_(first), last_(last),
          lineBytes_(static_cast<size_t>(source.Width()) * kBytesPerPixel), rows_(rows) {
        for (std::vector<uint8_t>& padded : rows_.padded)
            padded.resize((static_cast<size_t>(source.Width()) + 2 * size_) * kBytesPerPixel);
        rows_.differences.resize(lineBytes_);
        for (int i = 0; i < kSourceLines; ++i) {
            rows_.sourceLines[i].resize(lineBytes_);
            rows_.sourceLineRows[i] = -1;
        }
        for (int level = 0; level < kLevels; ++level) {
            rows_.rings[level].resize(static_cast<size_t>(kernel.taps) * lineBytes_);
            rows_.ringRows[level].assign(static_cast<size_t>(kernel.taps), -1);
        }
    }

    void Run() {
        for (int k = first_; k < last_; ++k) Blurred(kLevels, rowCentres_[static_cast<size_t>(k)]);
    }

private:
    int Height() const { return source_.Height(); }
    int ClampRow(int r) const { return std::clamp(r, 0, Height() - 1); }

    // Level L of row R after both passes; valid until the next call for L.
    const uint8_t* Blurred(int level, int r) {
        const uint8_t* taps[201];
        // Tap i reads row r - (i - Size): the first tap the lowest row. The
        // rows are fetched from the top down so that the ring keeps them all.
        for (int i = kernel_.taps - 1; i >= 0; --i) taps[i] = RowPassed(level, ClampRow(r + size_ - i));
        uint8_t* out = rows_.padded[level].data() + Margin();
        ConvolveLine(taps, kernel_, out, static_cast<int>(lineBytes_));
        Sample(level, r, out);
        return out;
    }

    // Level L of row R after its row pass only (row R of the picture).
    const uint8_t* RowPassed(int level, int r) {
        const size_t slot = static_cast<size_t>(r % kernel_.taps);
        uint8_t* ring = rows_.rings[level - 1].data() + slot * lineBytes_;
        int& held = rows_.ringRows[level - 1][slot];
        if (held == r) return ring;
        // The level below, straight into its padded row.
        uint8_t* const pad = rows_.padded[level - 1].data();
        if (level == 1)
            NarrowSourceRow(r, pad + Margin());
        else
            Blurred(level - 1, r);
        RepeatEnds(pad);
        // Tap i at offset 3 * (2 Size - i) reads pixel x - (i - Size).
        const uint8_t* taps[201];
        for (int i = 0; i < kernel_.taps; ++i) taps[i] = pad + static_cast<size_t>(2 * size_ - i) * kBytesPerPixel;
        ConvolveLine(taps, kernel_, ring, static_cast<int>(lineBytes_));
        held = r;
        return ring;
    }

    // The source row as blue, green, red bytes, the alpha byte dropped.
    void NarrowSourceRow(int r, uint8_t* out) const {
        // Every source row that the band reads, its centre rows included,
        // passes through here first.
        if (sourceRows_) sourceRows_->gate.Require(r + 1);
        NarrowRow(source_.ScanLine(r), source_.Width(), out);
    }

    size_t Margin() const { return static_cast<size_t>(size_) * kBytesPerPixel; }

    // The end pixels of a padded row repeated Size times beyond either end.
    void RepeatEnds(uint8_t* pad) {
        const size_t margin = Margin();
        for (int i = 0; i < size_; ++i) {
            std::memcpy(pad + i * kBytesPerPixel, pad + margin, kBytesPerPixel);
            std::memcpy(pad + margin + lineBytes_ + i * kBytesPerPixel, pad + margin + lineBytes_ - kBytesPerPixel,
                        kBytesPerPixel);
        }
    }

    // Records level L of row R at the centres of that row, when it is a grid
    // row of this band.
    void Sample(int level, int r, const uint8_t* blurred) {
        const auto begin = rowCentres_.begin() + first_, end = rowCentres_.begin() + last_;
        const auto found = std::lower_bound(begin, end, r);
        if (found == end || *found != r) return;
        const int centre = static_cast<int>(found - rowCentres_.begin());
        CellSample* cells = cells_[centre];
        // The differences of the whole row go faster in vectors than those
        // of the centres one by one.
        AbsoluteDifferences(blurred, SourceLine(centre, r), rows_.differences.data(), static_cast<int>(lineBytes_));
        const int first = 3 * (level - 1);
        const int32_t* centres = columnCentres_.data();
        const size_t count = columnCentres_.size();
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* difference = rows_.differences.data() + static_cast<size_t>(centres[i]) * kBytesPerPixel;
            uint8_t* d = cells[i].dRGB + first;
            d[0] = difference[2];  // red
            d[1] = difference[1];  // green
            d[2] = difference[0];  // blue
        }
    }

    // Centre row R (the grid's row Centre) narrowed, once for its three
    // levels: each level is sampled while at most two more centre rows are.
    const uint8_t* SourceLine(int centre, int r) {
        const int slot = centre % kSourceLines;
        uint8_t* line = rows_.sourceLines[slot].data();
        if (rows_.sourceLineRows[slot] != r) {
            NarrowRow(source_.ScanLine(r), source_.Width(), line);
            rows_.sourceLineRows[slot] = r;
        }
        return line;
    }

    const Bitmap32& source_;
    const FollowedRows* sourceRows_;
    const IntegerKernel& kernel_;
    int size_;
    const std::vector<int32_t>& rowCentres_;
    const std::vector<int32_t>& columnCentres_;
    CellGrid& cells_;
    int first_, last_;
    size_t lineBytes_;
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
    BandRowsPool pool;
    const auto band = [&](int first, int last) {
        std::unique_ptr<BandRows> working = pool.Take();
        FeatureBand(source, sourceRows, integer, rowCentres, columnCentres, cells, first, last, *working).Run();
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
