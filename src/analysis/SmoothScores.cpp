// Spreads every high cell score over its neighbourhood before the map is
// painted: repeated 3 x 3 maximum filters, each done as a pass along the rows
// and a pass along the columns.
#include <algorithm>
#include <vector>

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

// What the passes come to: each inner cell takes the highest score within
// Passes cells of it in each direction, the window cut at the grid's edges
// (an edge cell keeps its score, so a window that reaches the edge sees
// the edge cells' own scores). A maximum is exact and scores are never
// NaN, so this gives the passes' very values, with one pass over the cells
// along the rows and one along the columns instead of two per pass.
void SmoothInOneGo(CellGrid& cells, int passes, int threads, InnerShades& inner) {
    const int rows = cells.Rows(), columns = cells.Columns();
    if (rows < 3 || columns < 3) return;  // no inner cell
    inner.rows = rows - 2;
    inner.columns = columns - 2;
    inner.shades.Reset(static_cast<size_t>(inner.rows) * static_cast<size_t>(inner.columns));
    const MapShadeLimits limits = MapLimits();
    // The row maxima of every row, then the column maxima of those; the
    // first step reads only the scores, the second only the row maxima.
    ZeroedBuffer<double> across(cells.Count());
    ParallelRanges(rows, threads, kMinRowsPerThread, [&](int first, int last) {
        // The row's scores with each edge score repeated Passes times beyond
        // it: a window cut at an edge holds the edge cell anyway, so the
        // repeats change no maximum and every window is whole.
        std::vector<double> padded(static_cast<size_t>(columns + 2 * passes));
        double* const scores = padded.data() + passes;
        for (int i = first; i < last; ++i) {
            const CellSample* s = cells[i];
            for (int j = 0; j < columns; ++j) scores[j] = s[j].Score;
            std::fill(padded.data(), scores, scores[0]);
            std::fill(scores + columns, padded.data() + padded.size(), scores[columns - 1]);
            double* out = across.data() + static_cast<size_t>(i) * columns;
            for (int j = 1; j < columns - 1; ++j) out[j] = scores[j];
            for (int d = 1; d <= passes; ++d)
                for (int j = 1; j < columns - 1; ++j) out[j] = std::max(out[j], std::max(scores[j - d], scores[j + d]));
        }
    });
    ParallelRanges(rows - 2, threads, kMinRowsPerThread, [&](int first, int last) {
        std::vector<double> best(static_cast<size_t>(columns));
        for (int i = first + 1; i < last + 1; ++i) {
            const int top = std::max(0, i - passes), bottom = std::min(rows - 1, i + passes);
            const double* row = across.data() + static_cast<size_t>(top) * columns;
            std::copy(row, row + columns, best.begin());
            for (int a = top + 1; a <= bottom; ++a) {
                row = across.data() + static_cast<size_t>(a) * columns;
                for (int j = 1; j < columns - 1; ++j) best[static_cast<size_t>(j)] = std::max(best[static_cast<size_t>(j)], row[j]);
            }
            CellSample* s = cells[i];
            uint8_t* shade = inner.shades.data() + static_cast<size_t>(i - 1) * static_cast<size_t>(inner.columns) - 1;
            for (int j = 1; j < columns - 1; ++j) {
                s[j].Score = best[static_cast<size_t>(j)];
                shade[j] = limits.Of(best[static_cast<size_t>(j)]);
            }
        }
    });
}

}  // namespace

void TSharpPic::SmoothScores(int passes) {
    MapShades = {};
    if (passes <= 0 || Cells.Empty()) return;
    if (ReferenceOnly())
        SmoothStepByStep(Cells, passes);
    else
        SmoothInOneGo(Cells, passes, AnalysisThreads(), MapShades);
}

}  // namespace orlenta
