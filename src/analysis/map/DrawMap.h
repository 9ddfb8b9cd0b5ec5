#pragma once
// The sharpness map: a coloured square at every inner grid cell of a copy of
// the full-size picture, then fitted into the work box.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/grid/CellGrid.h"
#include "analysis/map/MapBase.h"
#include "analysis/map/MapShades.h"

namespace orlenta {

class Bitmap32;

// Draws into Map, fitted into the box of Map's current size, the picture
// Source with a square of its smoothed score's colour at every inner cell of
// Cells (the grid of RowCentres x ColumnCentres, Step apart). From Base when
// it was made for this grid and this box: Source is not read then (Shades
// are used, or made when they are not those of Cells). AssertionError when
// neither Base nor Source is there.
void DrawMap(const Bitmap32* source, std::unique_ptr<MapBaseSums> base, const std::vector<int32_t>& rowCentres,
             const std::vector<int32_t>& columnCentres, int step, const CellGrid& cells, InnerShades& shades,
             Bitmap32& map);

}  // namespace orlenta
