/*
 * Gives the grid its cells and dimensions.
 */
#include "analysis/grid/CellGrid.h"

namespace orlenta {

void CellGrid::Resize(int rows, int columns) {
    cells_.clear();
    // If Reset throws, the dimensions stay zero, matching the cleared store.
    rows_ = columns_ = 0;
    cells_.Reset(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    rows_ = rows;
    columns_ = columns;
}

}  // namespace orlenta
