#include "analysis/map/DrawMap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/map/ResultColours.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/FitPicture.h"
#include "imaging/resample/RectanglesFit.h"
#include "util/Errors.h"
#include "util/Parallel.h"

namespace orlenta {

namespace {

// What the map is drawn from.
struct MapGrid {
    const std::vector<int32_t>& rowCentres;
    const std::vector<int32_t>& columnCentres;
    int step;
    const CellGrid& cells;
};

// Squares only at inner cells: the edge cells' smoothed scores are never
// finished by the smoothing.
void PaintInnerCells(const MapGrid& grid, Bitmap32& map) {
    const int half = grid.step / 2;
    const int rows = static_cast<int>(grid.rowCentres.size());
    const int columns = static_cast<int>(grid.columnCentres.size());
    for (int i = 1; i < rows - 1; ++i) {
        const int y = grid.rowCentres[i];
        const CellSample* row = grid.cells[i];
        for (int j = 1; j < columns - 1; ++j) {
            const int x = grid.columnCentres[j];
            map.FillRect(x - half, y - half, x + half, y + half, MapColour(row[j].Score));
        }
    }
}

// Row Y of the painted picture, made on demand instead of painting a whole
// copy of the picture: the source row with the squares that cross it, laid
// in the same order as PaintInnerCells lays them.
const uint32_t* PaintedRow(const Bitmap32& source, const MapGrid& grid, int y, uint32_t* scratch) {
    std::memcpy(scratch, source.ScanLine(y), static_cast<size_t>(source.Width()) * sizeof(uint32_t));
    const int half = grid.step / 2;
    const std::vector<int32_t>& rowCentres = grid.rowCentres;
    const int rows = static_cast<int>(rowCentres.size());
    const int columns = static_cast<int>(grid.columnCentres.size());
    // The first row of cells whose square reaches below Y.
    int i = static_cast<int>(std::upper_bound(rowCentres.begin(), rowCentres.end(), y - half) - rowCentres.begin());
    for (i = std::max(i, 1); i < rows - 1 && rowCentres[i] - half <= y; ++i) {
        if (y >= rowCentres[i] + half) continue;
        const CellSample* row = grid.cells[i];
        for (int j = 1; j < columns - 1; ++j) {
            const int x = grid.columnCentres[j];
            std::fill(scratch + (x - half), scratch + std::max(x - half, x + half), MapColour(row[j].Score));
        }
    }
    return scratch;
}

// The map from the base made while the picture was read: the share of the
// squares, which depends on their colours alone, added to it. False when
// there is no base for this grid and this box.
bool DrawMapOnBase(MapBaseSums* base, const MapGrid& grid, InnerShades& shades, Bitmap32& map) {
    if (!base || base->sums.Empty()) return false;
    const int width = base->sourceWidth, height = base->sourceHeight;
    const Spans rows = MapSquareSpans(grid.rowCentres, grid.step);
    const Spans columns = MapSquareSpans(grid.columnCentres, grid.step);
    if (base->boxWidth != map.Width() || base->boxHeight != map.Height() || base->rows != rows ||
        base->columns != columns)
        return false;
    FitSums& sums = base->sums;  // the squares are added to the base itself
    static const std::vector<uint32_t> palette(std::begin(kMapShadeColours), std::end(kMapShadeColours));
    if (!shades.Cover(grid.cells)) shades = InnerShadesOf(grid.cells, AnalysisThreads());
    AddRectanglesFit(width, height, rows, columns, shades.shades.data(), palette, sums, AnalysisThreads());
    map.Resampler = ResamplerKind::KernelCubicDynamic;
    DrawSums(sums, map, AnalysisThreads());
    return true;
}

}  // namespace

void DrawMap(const Bitmap32* source, std::unique_ptr<MapBaseSums> base, const std::vector<int32_t>& rowCentres,
             const std::vector<int32_t>& columnCentres, int step, const CellGrid& cells, InnerShades& shades,
             Bitmap32& map) {
    const MapGrid grid{rowCentres, columnCentres, step, cells};
    if (DrawMapOnBase(base.get(), grid, shades, map)) return;
    if (!source) throw AssertionError("There is no picture to draw the map on");
    const RowSource painted = [&](int y, uint32_t* scratch) { return PaintedRow(*source, grid, y, scratch); };
    if (FitRowsFast(source->Width(), source->Height(), painted, map, AnalysisThreads())) return;
    Bitmap32 copy = *source;
    PaintInnerCells(grid, copy);
    FitPicture(copy, map);
}

}  // namespace orlenta
