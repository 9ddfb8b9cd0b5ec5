// Spreads every high cell score over its neighbourhood before the map is
// painted: repeated 3 x 3 maximum filters, each done as a pass along the rows
// and a pass along the columns.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/SmoothScores.h"

#include "analysis/ResultColours.h"
#include "batch/PictSt.h"
#include "util/Parallel.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

namespace {

constexpr int kMinRowsPerThread = 64;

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

void SmoothStepByStep(CellGrid& cells, int passes) {
    ZeroedBuffer<double> temp(cells.Count());
    for (int pass = 0; pass < passes; ++pass) {
        AlongRows(cells, temp);
        AlongColumns(temp, cells);
    }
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
    for (int j = 1; j < columns - 1; ++j) out[j] = scores[j];
    for (int d = 1; d <= passes; ++d)
        for (int j = 1; j < columns - 1; ++j) out[j] = std::max(out[j], std::max(scores[j - d], scores[j + d]));
}

// Grid row I takes, at each inner column, the highest of the row maxima of
// the rows within Passes of it (Maxima[0 .. Count - 1]), and the map colour
// of that score. Best has room for a row.
void SmoothRow(CellGrid& cells, int i, const double* const* maxima, int count, double* best,
               const MapShadeLimits& limits, InnerShades& inner) {
    const int columns = cells.Columns();
    std::copy(maxima[0], maxima[0] + columns, best);
    for (int a = 1; a < count; ++a)
        for (int j = 1; j < columns - 1; ++j) best[j] = std::max(best[j], maxima[a][j]);
    CellSample* s = cells[i];
    uint8_t* shade = inner.shades.data() + static_cast<size_t>(i - 1) * static_cast<size_t>(inner.columns) - 1;
    for (int j = 1; j < columns - 1; ++j) {
        s[j].Score = best[j];
        shade[j] = limits.Of(best[j]);
    }
}

// The rows of the grid that one band rewrites, First .. Last - 1, and the
// row maxima of the rows within Passes of them that other bands rewrite (or
// none do: the edge rows), taken before any band writes.
class SmoothBand {
public:
    SmoothBand(CellGrid& cells, int passes, int first, int last)
        : cells_(cells), passes_(passes), first_(first), last_(last), columns_(cells.Columns()),
          slots_(std::min(2 * passes + 1, last - first)), padded_(static_cast<size_t>(columns_ + 2 * passes)) {
        const int above = std::max(0, first - passes), below = std::min(cells.Rows(), last + passes);
        outside_.resize(static_cast<size_t>(first - above + below - last) * static_cast<size_t>(columns_));
        double* out = outside_.data();
        for (int r = above; r < first; ++r, out += columns_) RowMaxima(cells[r], columns_, passes, padded_.data(), out);
        for (int r = last; r < below; ++r, out += columns_) RowMaxima(cells[r], columns_, passes, padded_.data(), out);
        outsideAbove_ = first - above;
    }

    // Every row of the band takes the maxima of the row maxima within
    // Passes rows of it, and the map colour of its new score. The row
    // maxima of the band's own rows are made in a ring of 2 Passes + 1 rows
    // as they are reached (each row's before the row is rewritten), which
    // stays in the cache, instead of a whole grid of them.
    void Run(const MapShadeLimits& limits, InnerShades& inner) {
        ring_.resize(static_cast<size_t>(slots_) * static_cast<size_t>(columns_));
        std::vector<double> best(static_cast<size_t>(columns_));
        std::vector<const double*> window(static_cast<size_t>(2 * passes_ + 1));
        for (int i = first_; i < last_; ++i) {
            const int top = std::max(0, i - passes_), bottom = std::min(cells_.Rows() - 1, i + passes_);
            for (int a = top; a <= bottom; ++a) window[static_cast<size_t>(a - top)] = Maxima(a);
            SmoothRow(cells_, i, window.data(), bottom - top + 1, best.data(), limits, inner);
        }
    }

private:
    // The row maxima of row R; rows of the band are asked for in rising
    // order, never more than 2 Passes back.
    const double* Maxima(int r) {
        if (r < first_) return outside_.data() + static_cast<size_t>(r - (first_ - outsideAbove_)) * columns_;
        if (r >= last_) return outside_.data() + static_cast<size_t>(outsideAbove_ + r - last_) * columns_;
        for (; next_ <= r; ++next_) RowMaxima(cells_[next_], columns_, passes_, padded_.data(), Slot(next_));
        return Slot(r);
    }
    double* Slot(int r) { return ring_.data() + static_cast<size_t>((r - first_) % slots_) * columns_; }

    CellGrid& cells_;
    const int passes_, first_, last_, columns_, slots_;
    std::vector<double> padded_, outside_, ring_;
    int outsideAbove_ = 0;
    int next_ = first_;  // the first row of the band whose maxima are not made yet
};

// What the passes come to: each inner cell takes the highest score within
// Passes cells of it in each direction, the window cut at the grid's edges
// (an edge cell keeps its score, so a window that reaches the edge sees
// the edge cells' own scores). A maximum is exact and scores are never
// NaN, so this gives the passes' very values, with one step along the rows
// and one along the columns instead of two per pass.
void SmoothInOneGo(CellGrid& cells, int passes, int threads, InnerShades& inner) {
    const int rows = cells.Rows(), columns = cells.Columns();
    if (rows < 3 || columns < 3) return;  // no inner cell
    inner.rows = rows - 2;
    inner.columns = columns - 2;
    inner.shades.Reset(static_cast<size_t>(inner.rows) * static_cast<size_t>(inner.columns));
    const MapShadeLimits limits = MapLimits();
    const int count = std::max(1, std::min(threads, inner.rows / kMinRowsPerThread));
    std::vector<SmoothBand> bands;
    bands.reserve(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b)
        bands.emplace_back(cells, passes, 1 + static_cast<int>(int64_t{inner.rows} * b / count),
                           1 + static_cast<int>(int64_t{inner.rows} * (b + 1) / count));
    ParallelRanges(count, count, 1, [&](int first, int last) {
        for (int b = first; b < last; ++b) bands[static_cast<size_t>(b)].Run(limits, inner);
    });
}

}  // namespace

SmoothInOrder::SmoothInOrder(CellGrid& cells, int passes, InnerShades& inner)
    : cells_(cells), passes_(passes), rows_(cells.Rows()), columns_(cells.Columns()), inner_(inner),
      limits_(MapLimits()) {
    if (passes <= 0 || rows_ < 3 || columns_ < 3) return;  // nothing to smooth
    inner.rows = rows_ - 2;
    inner.columns = columns_ - 2;
    inner.shades.Reset(static_cast<size_t>(inner.rows) * static_cast<size_t>(inner.columns));
    slots_ = std::min(2 * passes + 1, rows_);
    ring_.resize(static_cast<size_t>(slots_) * static_cast<size_t>(columns_));
    padded_.resize(static_cast<size_t>(columns_ + 2 * passes));
    best_.resize(static_cast<size_t>(columns_));
    window_.resize(static_cast<size_t>(2 * passes + 1));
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

void SmoothInOrder::Smooth(int i) {
    const int top = std::max(0, i - passes_), bottom = std::min(rows_ - 1, i + passes_);
    for (int a = top; a <= bottom; ++a) window_[static_cast<size_t>(a - top)] = Slot(a);
    SmoothRow(cells_, i, window_.data(), bottom - top + 1, best_.data(), limits_, inner_);
}

double* SmoothInOrder::Slot(int row) {
    return ring_.data() + static_cast<size_t>(row % slots_) * static_cast<size_t>(columns_);
}

void TSharpPic::SmoothScores(int passes) {
    MapShades = {};
    if (passes <= 0 || Cells.Empty()) return;
    if (ReferenceOnly())
        SmoothStepByStep(Cells, passes);
    else
        SmoothInOneGo(Cells, passes, AnalysisThreads(), MapShades);
}

}  // namespace orlenta
