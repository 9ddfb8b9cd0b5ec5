#pragma once
// The analysis proper of one picture: features at every grid centre, a score
// per cell and the mean score.
#include "analysis/grid/CellGrid.h"
#include "analysis/grid/Grid.h"
#include "analysis/map/MapShades.h"
#include "util/AnalysisOptions.h"

namespace orlenta {

class Bitmap32;
struct FollowedRows;

// Fills every cell of Cells, the cells of Grid over Source: its blur
// differences, its source colour and its score, and gives the mean of the
// scores. FloatError for a grid without cells. On Options' threads; the
// plain blur and formula with Options' reference.
double ComputeScores(const Bitmap32& source, const GridLines& grid, CellGrid& cells, const AnalysisOptions& options);

// ComputeScores, then SmoothScores(Passes) with its Shades, in one walk down
// the grid: each band of rows is smoothed right behind its scores while they
// are still in the cache. Source rows are read only once published in
// SourceRows (the picture is still being decoded; RowsAbandoned when its
// rows stop), and released once the scores no longer need them. The mean
// is that of the scores before the smoothing.
double ComputeAndSmoothScores(const Bitmap32& source, const GridLines& grid, CellGrid& cells, int passes,
                              InnerShades& shades, const AnalysisOptions& options, const FollowedRows& sourceRows);

}  // namespace orlenta
