#pragma once
// The sharpness map: a coloured square at every inner grid cell of a copy of
// the full-size picture, then fitted into the work box.
#include <memory>

#include "analysis/grid/CellGrid.h"
#include "analysis/grid/Grid.h"
#include "analysis/map/MapBase.h"
#include "analysis/map/MapShades.h"
#include "util/AnalysisOptions.h"

namespace orlenta {

class Bitmap32;

// Draws into Map, fitted into the box of Map's current size, the picture
// Source with a square of its smoothed score's colour at every inner cell of
// Cells (the cells of Grid). Two ways to the same pixels: the plain one
// paints a copy of Source and fits it (with Options' reference, and where
// the fit only copies); the fast one adds the squares' share to Base, the
// map's fit without its squares (made here from Source when not handed
// over from the reading of the picture; Source is not read then). Shades
// are used, or made when they are not those of Cells. AssertionError when
// the way to take needs a Source that is not there, or when Base was made
// for another box. On Options' threads.
void DrawMap(const Bitmap32* source, std::unique_ptr<MapBaseSums> base, const GridLines& grid, const CellGrid& cells,
             InnerShades& shades, Bitmap32& map, const AnalysisOptions& options);

// The plain way alone: the reference of the fast one.
void DrawMapPlain(const Bitmap32& source, const GridLines& grid, const CellGrid& cells, Bitmap32& map,
                  const AnalysisOptions& options);

}  // namespace orlenta
