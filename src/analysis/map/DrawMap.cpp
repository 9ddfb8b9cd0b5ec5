#include "analysis/map/DrawMap.h"

#include <iterator>
#include <memory>
#include <vector>

#include "analysis/map/ResultColours.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/FitPicture.h"
#include "imaging/resample/RectanglesFit.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

// Squares only at inner cells: the edge cells' smoothed scores are never
// finished by the smoothing.
void PaintInnerCells(const GridLines& grid, const CellGrid& cells, Bitmap32& map) {
    const int half = grid.step / 2;
    const int rows = static_cast<int>(grid.rows.size());
    const int columns = static_cast<int>(grid.columns.size());
    for (int i = 1; i < rows - 1; ++i) {
        const int y = grid.rows[i];
        const CellSample* row = cells[i];
        for (int j = 1; j < columns - 1; ++j) {
            const int x = grid.columns[j];
            map.FillRect(x - half, y - half, x + half, y + half, MapColour(row[j].Score));
        }
    }
}

// The share of the squares, which depends on their colours alone, added to
// the base (the fits' sums are exact integers, so this is the fit of the
// painted picture).
void DrawMapOnBase(MapBaseSums& base, const CellGrid& cells, InnerShades& shades, Bitmap32& map, int threads) {
    static const std::vector<uint32_t> palette(std::begin(kMapShadeColours), std::end(kMapShadeColours));
    if (!shades.Cover(cells)) shades = InnerShadesOf(cells, threads);
    AddRectanglesFit(base.sourceWidth, base.sourceHeight, base.rows, base.columns, shades.shades.data(), palette,
                     base.sums, threads);
    map.Resampler = ResamplerKind::KernelCubicDynamic;
    DrawSums(base.sums, map, threads);
}

}  // namespace

void DrawMapPlain(const Bitmap32& source, const GridLines& grid, const CellGrid& cells, Bitmap32& map,
                  const AnalysisOptions& options) {
    Bitmap32 copy = source;
    PaintInnerCells(grid, cells, copy);
    FitPicture(copy, map, options);
}

void DrawMap(const Bitmap32* source, std::unique_ptr<MapBaseSums> base, const GridLines& grid, const CellGrid& cells,
             InnerShades& shades, Bitmap32& map, const AnalysisOptions& options) {
    if (base && (base->boxWidth != map.Width() || base->boxHeight != map.Height()))
        throw AssertionError("The map's base was fitted into another box");
    // A picture that fits as it is has no fit to add to: it is painted.
    const bool resampled = source && FastFitRowSpan(source->Width(), source->Height(), map.Width(), map.Height()) > 0;
    if (!options.reference && !base && resampled) {
        const RowSource whole = [source](int y, uint32_t*) { return source->ScanLine(y); };
        FitWithMapBase(source->Width(), source->Height(), whole, grid, map, options.threads, base);
    }
    if (!options.reference && base) return DrawMapOnBase(*base, cells, shades, map, options.threads);
    if (!source) throw AssertionError("There is no picture to draw the map on");
    DrawMapPlain(*source, grid, cells, map, options);
}

}  // namespace orlenta
