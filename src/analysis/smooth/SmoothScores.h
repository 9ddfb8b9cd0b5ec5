#pragma once
// The smoothing of the cell scores: repeated 3 x 3 maximum filters that
// spread every high score over its neighbourhood before the map is painted.
#include <vector>

#include "analysis/grid/CellGrid.h"
#include "analysis/map/MapShades.h"
#include "analysis/map/ResultColours.h"

namespace orlenta {

// Passes 3 x 3 maximum filters over the inner cells of Cells (the edge
// cells keep their scores). Shades become those of the smoothed scores, or
// empty on the Reference path, which smooths pass by pass.
void SmoothScores(CellGrid& cells, int passes, InnerShades& shades, bool reference);

// The smoothing made row by row while the scores are summed: each row is
// smoothed as soon as the rows within Passes below it are scored, while
// they are still in the cache, instead of in a pass of its own over the
// whole grid afterwards. The grid ends as SmoothScores(Passes) leaves it,
// with the same shades.

class SmoothInOrder {
public:
    // Inner receives the shades (sized here); nothing is done without
    // passes or inner cells.
    SmoothInOrder(CellGrid& cells, int passes, InnerShades& inner);
    ~SmoothInOrder();
    SmoothInOrder(const SmoothInOrder&) = delete;
    SmoothInOrder& operator=(const SmoothInOrder&) = delete;

    // Row Row has its final scores, and every row above it has been handed
    // in before. From then on the row's scores may change to their smoothed
    // values at any later call.
    void RowScored(int row);
    // After the last row.
    void Finish();

private:
    void Smooth(int i);
    double* Slot(int row);

    CellGrid& cells_;
    const int passes_, rows_, columns_;
    InnerShades& inner_;
    const MapShadeLimits limits_;
    int slots_ = 0;
    std::vector<double> ring_;  // the row maxima of the last 2 Passes + 1 rows
    std::vector<double> padded_, best_;
    std::vector<const double*> rowsAround_;  // the ring's rows within Passes of the row being smoothed
};

}  // namespace orlenta
