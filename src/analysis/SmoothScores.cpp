// Spreads every high cell score over its neighbourhood before the map is
// painted: repeated 3 x 3 maximum filters, each done as a pass along the rows
// and a pass along the columns.
#include "batch/PictSt.h"
#include "util/Parallel.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

namespace {

double MaxOfThree(double left, double centre, double right) {
    double v = centre;
    if (v < left) v = left;
    if (v < right) v = right;
    return v;
}

constexpr int kMinRowsPerThread = 64;

// The row step covers every row (the column step needs the edge rows as
// neighbours); the edge columns are never written.
void AlongRows(const CellGrid& cells, ZeroedBuffer<double>& temp, int first, int last) {
    const int columns = cells.Columns();
    for (int i = first; i < last; ++i) {
        const CellSample* s = cells[i];
        double* t = temp.data() + static_cast<size_t>(i) * columns;
        for (int j = 1; j < columns - 1; ++j) t[j] = MaxOfThree(s[j - 1].Score, s[j].Score, s[j + 1].Score);
    }
}

void AlongColumns(const ZeroedBuffer<double>& temp, CellGrid& cells, int first, int last) {
    const int columns = cells.Columns();
    for (int i = first; i < last; ++i) {
        const double* above = temp.data() + static_cast<size_t>(i - 1) * columns;
        const double* here = above + columns;
        const double* below = here + columns;
        CellSample* s = cells[i];
        for (int j = 1; j < columns - 1; ++j) s[j].Score = MaxOfThree(above[j], here[j], below[j]);
    }
}

}  // namespace

void TSharpPic::SmoothScores(int passes) {
    if (passes <= 0 || Cells.Empty()) return;
    // Each step reads only what the other one wrote, so its rows are
    // independent and may go to different threads.
    ZeroedBuffer<double> temp(Cells.Count());
    const int rows = Cells.Rows(), threads = AnalysisThreads();
    for (int pass = 0; pass < passes; ++pass) {
        ParallelRanges(rows, threads, kMinRowsPerThread,
                       [&](int first, int last) { AlongRows(Cells, temp, first, last); });
        ParallelRanges(rows - 2, threads, kMinRowsPerThread,
                       [&](int first, int last) { AlongColumns(temp, Cells, first + 1, last + 1); });
    }
}

}  // namespace orlenta
