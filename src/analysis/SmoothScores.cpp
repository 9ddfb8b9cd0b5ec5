// Spreads every high cell score over its neighbourhood before the map is
// painted: repeated 3 x 3 maximum filters, each done as a pass along the rows
// and a pass along the columns.
#include <vector>

#include "batch/PictSt.h"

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
void AlongRows(const CellGrid& cells, std::vector<double>& temp) {
    const int rows = cells.Rows(), columns = cells.Columns();
    for (int i = 0; i < rows; ++i) {
        const CellSample* s = cells[i];
        double* t = temp.data() + static_cast<size_t>(i) * columns;
        for (int j = 1; j < columns - 1; ++j) t[j] = MaxOfThree(s[j - 1].Score, s[j].Score, s[j + 1].Score);
    }
}

void AlongColumns(const std::vector<double>& temp, CellGrid& cells) {
    const int rows = cells.Rows(), columns = cells.Columns();
    for (int i = 1; i < rows - 1; ++i) {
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
    std::vector<double> temp(Cells.Count(), 0.0);
    for (int pass = 0; pass < passes; ++pass) {
        AlongRows(Cells, temp);
        AlongColumns(temp, Cells);
    }
}

}  // namespace orlenta
