#pragma once
// The smoothing of the scores made row by row while they are summed: each
// row is smoothed as soon as the rows within Passes below it are scored,
// while they are still in the cache, instead of in a pass of its own over
// the whole grid afterwards. The grid ends as SmoothScores(Passes) leaves
// it, with the same shades.
#include <vector>

#include "analysis/map/ResultColours.h"
#include "batch/PictSt.h"

namespace orlenta {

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
};

}  // namespace orlenta
