#pragma once
// The analysis proper of one picture: features at every grid centre, a score
// per cell and the mean score.
#include <cstdint>
#include <vector>

#include "analysis/grid/CellGrid.h"
#include "analysis/map/MapShades.h"

namespace orlenta {

class Bitmap32;
struct FollowedRows;

// Fills every cell of Cells, the grid of RowCentres x ColumnCentres (Step
// apart) over Source: its blur differences, its source colour and its
// score, and gives the mean of the scores. FloatError for a grid without
// cells.
// With SourceRows, source rows are read only once published there (the
// picture is still being decoded; RowsAbandoned when its rows stop), and
// released once the scores no longer need them. With SmoothPasses, the
// scores come out as SmoothScores(SmoothPasses) would leave them, and
// Shades with them (the mean is the mean of the scores before).
double ComputeScores(const Bitmap32& source, const std::vector<int32_t>& rowCentres,
                     const std::vector<int32_t>& columnCentres, int step, CellGrid& cells, int smoothPasses,
                     InnerShades& shades, const FollowedRows* sourceRows = nullptr);

}  // namespace orlenta
