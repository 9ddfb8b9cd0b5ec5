#include "analysis/smooth/SmoothScores.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/Parallel.h"
#include "util/TargetClones.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

namespace {

double MaxOfThree(double left, double centre, double right) {
    double v = centre;
    if (v < left) v = left;
    if (v < right) v = right;
    return v;
}

// The row step covers every row (the column step needs the edge rows as
// neighbours); the edge columns are never written.
void AlongRows(const CellGrid& cells, ZeroedBuffer<double>& temp) {
    const int rows = cells.Rows(), columns = cells.Columns();
    for (int i = 0; i < rows; ++i) {
        const CellSample* s = cells[i];
        double* t = temp.data() + static_cast<size_t>(i) * columns;
        for (int j = 1; j < columns - 1; ++j) t[j] = MaxOfThree(s[j - 1].Score, s[j].Score, s[j + 1].Score);
    }
}

void AlongColumns(const ZeroedBuffer<double>& temp, CellGrid& cells) {
    const int rows = cells.Rows(), columns = cells.Columns();
    for (int i = 1; i < rows - 1; ++i) {
        const double* above = temp.data() + static_cast<size_t>(i - 1) * columns;
        const double* here = above + columns;
        const double* below = here + columns;
        CellSample* s = cells[i];
        for (int j = 1; j < columns - 1; ++j) s[j].Score = MaxOfThree(above[j], here[j], below[j]);
    }
}

// The reference: each pass a step along the rows and a step along the
// columns.
void SmoothStepByStep(CellGrid& cells, int passes) {
    ZeroedBuffer<double> temp(cells.Count());
    for (int pass = 0; pass < passes; ++pass) {
        AlongRows(cells, temp);
        AlongColumns(temp, cells);
    }
}

// Out[j] := the larger of Out[j] and In[j] for j < N, four at a time. Scores
// are never NaN nor -0, so which of two equal ones is kept makes no
// difference.
ORLENTA_TARGET_CLONES void KeepLarger(double* out, const double* in, int n) {
    using Doubles4 = double __attribute__((vector_size(32)));
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        Doubles4 kept, other;
        std::memcpy(&kept, out + j, sizeof kept);
        std::memcpy(&other, in + j, sizeof other);
        kept = kept < other ? other : kept;
        std::memcpy(out + j, &kept, sizeof kept);
    }
    for (; j < n; ++j) out[j] = std::max(out[j], in[j]);
}

// Out[j] := the largest of Rows[0][j] .. Rows[Count - 1][j] for j < N,
// eight at a time, each row read once: one sweep instead of one per row.
ORLENTA_TARGET_CLONES void LargestOfRows(double* out, const double* const* rows, int count, int n) {
    using Doubles4 = double __attribute__((vector_size(32)));
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        Doubles4 low, high, other;
        std::memcpy(&low, rows[0] + j, sizeof low);
        std::memcpy(&high, rows[0] + j + 4, sizeof high);
        for (int a = 1; a < count; ++a) {
            std::memcpy(&other, rows[a] + j, sizeof other);
            low = low < other ? other : low;
            std::memcpy(&other, rows[a] + j + 4, sizeof other);
            high = high < other ? other : high;
        }
        std::memcpy(out + j, &low, sizeof low);
        std::memcpy(out + j + 4, &high, sizeof high);
    }
    for (; j < n; ++j) {
        double kept = rows[0][j];
        for (int a = 1; a < count; ++a) kept = std::max(kept, rows[a][j]);
        out[j] = kept;
    }
}

// Shades[j] := Limits.Of(Scores[j]) for j < N, four at a time: the
// comparisons made as vector masks (all ones, -1, where true) and counted,
// without the jump per score that the compiler made of them one by one.
ORLENTA_TARGET_CLONES void ShadesOf(const double* scores, int n, const MapShadeLimits& limits, uint8_t* shades) {
    using Doubles4 = double __attribute__((vector_size(32)));
    using Masks4 = int64_t __attribute__((vector_size(32)));
    const Doubles4 yellow = {limits.yellowAbove, limits.yellowAbove, limits.yellowAbove, limits.yellowAbove};
    const Doubles4 green = {limits.greenAbove, limits.greenAbove, limits.greenAbove, limits.greenAbove};
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        Doubles4 score;
        std::memcpy(&score, scores + j, sizeof score);
        const Masks4 shade = 2 + (score > yellow) + (score > green);
        for (int k = 0; k < 4; ++k) shades[j + k] = static_cast<uint8_t>(shade[k]);
    }
    for (; j < n; ++j) shades[j] = limits.Of(scores[j]);
}

// The maxima within Passes cells along one row of Columns scores, at its
// inner columns, into Out (its edge columns left as they are). Padded has
// room for Columns + 2 Passes values.
void RowMaxima(const CellSample* s, int columns, int passes, double* padded, double* out) {
    // The row's scores with each edge score repeated Passes times beyond it:
    // a window cut at an edge holds the edge cell anyway, so the repeats
    // change no maximum and every window is whole.
    double* const scores = padded + passes;
    for (int j = 0; j < columns; ++j) scores[j] = s[j].Score;
    std::fill(padded, scores, scores[0]);
    std::fill(scores + columns, scores + columns + passes, scores[columns - 1]);
    // Doubling: after each step Padded[k] is the maximum of the Reach
    // values from k on (read before they are overwritten, as the steps go
    // up the row); the window of 2 Passes + 1 values from k is then the
    // larger of the two overlapping runs of Reach that start at k and end
    // at its last value. A maximum is the same however it is grouped: three
    // sweeps of the row for three passes instead of six.
    const int window = 2 * passes + 1, length = columns + 2 * passes;
    int reach = 1;
    for (; 2 * reach <= window; reach *= 2) KeepLarger(padded, padded + reach, length - reach);
    // Window J (that of inner column J) starts at padded[J].
    std::copy(padded + 1, padded + columns - 1, out + 1);
    KeepLarger(out + 1, padded + 1 + (window - reach), columns - 2);
}

// What the passes come to: each inner cell takes the highest score within
// Passes cells of it in each direction, the window cut at the grid's edges
// (an edge cell keeps its score, so a window that reaches the edge sees
// the edge cells' own scores). A maximum is exact and scores are never
// NaN, so this gives the passes' very values, with one step along the rows
// and one along the columns instead of two per pass, the row maxima kept
// only for the rows at hand.
void SmoothInOneGo(CellGrid& cells, int passes, InnerShades& inner) {
    SmoothInOrder smoothing(cells, passes, inner);
    for (int row = 0; row < cells.Rows(); ++row) smoothing.RowScored(row);
    smoothing.Finish();
}

}  // namespace

SmoothInOrder::SmoothInOrder(CellGrid& cells, int passes, InnerShades& inner)
    : cells_(cells), passes_(passes), rows_(cells.Rows()), columns_(cells.Columns()), inner_(inner),
      limits_(MapLimits()) {
    if (passes <= 0 || !inner.SizeFor(cells)) return;  // nothing to smooth
    slots_ = std::min(2 * passes + 1, rows_);
    ring_.resize(static_cast<size_t>(slots_) * static_cast<size_t>(columns_));
    padded_.resize(static_cast<size_t>(columns_ + 2 * passes));
    best_.resize(static_cast<size_t>(columns_));
    rowsAround_.reserve(static_cast<size_t>(slots_));
}

SmoothInOrder::~SmoothInOrder() = default;

void SmoothInOrder::RowScored(int row) {
    if (ring_.empty()) return;
    RowMaxima(cells_[row], columns_, passes_, padded_.data(), Slot(row));
    // The rows within Passes of row - Passes are all in now.
    const int i = row - passes_;
    if (i >= 1 && i <= rows_ - 2) Smooth(i);
}

void SmoothInOrder::Finish() {
    if (ring_.empty()) return;
    for (int i = std::max(1, rows_ - passes_); i <= rows_ - 2; ++i) Smooth(i);
}

// Row I takes, at each inner column, the highest of the row maxima of the
// rows within Passes of it, and the map colour of that score.
void SmoothInOrder::Smooth(int i) {
    const int top = std::max(0, i - passes_), bottom = std::min(rows_ - 1, i + passes_);
    double* const best = best_.data();
    rowsAround_.clear();
    for (int a = top; a <= bottom; ++a) rowsAround_.push_back(Slot(a) + 1);
    LargestOfRows(best + 1, rowsAround_.data(), static_cast<int>(rowsAround_.size()), columns_ - 2);
    CellSample* s = cells_[i];
    for (int j = 1; j < columns_ - 1; ++j) s[j].Score = best[j];
    uint8_t* shade = inner_.shades.data() + static_cast<size_t>(i - 1) * static_cast<size_t>(inner_.columns);
    ShadesOf(best + 1, columns_ - 2, limits_, shade);
}

double* SmoothInOrder::Slot(int row) {
    return ring_.data() + static_cast<size_t>(row % slots_) * static_cast<size_t>(columns_);
}

void SmoothScores(CellGrid& cells, int passes, InnerShades& shades, bool reference) {
    shades = {};
    if (passes <= 0 || cells.Empty()) return;
    if (reference)
        SmoothStepByStep(cells, passes);
    else
        SmoothInOneGo(cells, passes, shades);
}

}  // namespace orlenta
