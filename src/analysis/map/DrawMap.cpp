// The sharpness map: a coloured 2 x 2 square at every inner grid cell of a
// copy of the full-size picture, then fitted into the work box.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/map/ResultColours.h"
#include "batch/PictSt.h"
#include "imaging/resample/FastResampler.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/Parallel.h"

namespace orlenta {

namespace {

// Squares only at inner cells: the edge cells' smoothed scores are never
// finished by the smoothing.
void PaintInnerCells(const TSharpPic& picture, Bitmap32& map) {
    const int half = picture.GridStep / 2;
    const int rows = static_cast<int>(picture.RowCentres.size());
    const int columns = static_cast<int>(picture.ColumnCentres.size());
    for (int i = 1; i < rows - 1; ++i) {
        const int y = picture.RowCentres[i];
        const CellSample* row = picture.Cells[i];
        for (int j = 1; j < columns - 1; ++j) {
            const int x = picture.ColumnCentres[j];
            map.FillRect(x - half, y - half, x + half, y + half, MapColour(row[j].Score));
        }
    }
}

// Row Y of the painted picture, made on demand instead of painting a whole
// copy of the picture: the source row with the squares that cross it, laid
// in the same order as PaintInnerCells lays them.
const uint32_t* PaintedRow(const TSharpPic& picture, int y, uint32_t* scratch) {
    const Bitmap32& source = *picture.SourceBitmap;
    std::memcpy(scratch, source.ScanLine(y), static_cast<size_t>(source.Width()) * sizeof(uint32_t));
    const int half = picture.GridStep / 2;
    const std::vector<int32_t>& rowCentres = picture.RowCentres;
    const int rows = static_cast<int>(rowCentres.size());
    const int columns = static_cast<int>(picture.ColumnCentres.size());
    // The first row of cells whose square reaches below Y.
    int i = static_cast<int>(std::upper_bound(rowCentres.begin(), rowCentres.end(), y - half) - rowCentres.begin());
    for (i = std::max(i, 1); i < rows - 1 && rowCentres[i] - half <= y; ++i) {
        if (y >= rowCentres[i] + half) continue;
        const CellSample* row = picture.Cells[i];
        for (int j = 1; j < columns - 1; ++j) {
            const int x = picture.ColumnCentres[j];
            std::fill(scratch + (x - half), scratch + std::max(x - half, x + half), MapColour(row[j].Score));
        }
    }
    return scratch;
}

// The map from the base made while the picture was read: the share of the
// squares, which depends on their colours alone, added to it. False when
// there is no base for this grid and this box.
bool DrawMapOnBase(TSharpPic& picture) {
    const std::unique_ptr<MapBaseSums> base = std::move(picture.MapBase);
    if (!base || base->sums.Empty()) return false;
    const int width = base->sourceWidth, height = base->sourceHeight;
    const Spans rows = MapSquareSpans(picture.RowCentres, picture.GridStep);
    const Spans columns = MapSquareSpans(picture.ColumnCentres, picture.GridStep);
    if (base->boxWidth != picture.MapBitmap->Width() || base->boxHeight != picture.MapBitmap->Height() ||
        base->rows != rows || base->columns != columns)
        return false;
    static const std::vector<uint32_t> palette(std::begin(kMapShadeColours), std::end(kMapShadeColours));
    if (!picture.MapShades.Cover(picture.Cells)) picture.MapShades = InnerShadesOf(picture.Cells, AnalysisThreads());
    AddRectanglesFit(width, height, rows, columns, picture.MapShades.shades.data(), palette, base->sums,
                     AnalysisThreads());
    picture.MapBitmap->Resampler = ResamplerKind::KernelCubicDynamic;
    DrawSums(base->sums, *picture.MapBitmap, AnalysisThreads());
    return true;
}

}  // namespace

InnerShades InnerShadesOf(const CellGrid& cells, int threads) {
    InnerShades inner;
    if (!inner.SizeFor(cells)) return inner;
    const size_t columns = static_cast<size_t>(inner.columns);
    const MapShadeLimits limits = MapLimits();
    ParallelRanges(inner.rows, threads, 64, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const CellSample* row = cells[i + 1];
            uint8_t* shade = inner.shades.data() + static_cast<size_t>(i) * columns;
            for (size_t j = 0; j < columns; ++j) shade[j] = limits.Of(row[j + 1].Score);
        }
    });
    return inner;
}

void TSharpPic::DrawMap() {
    if (!MapBitmap) throw AssertionError("There is no bitmap to draw the map into");
    if (DrawMapOnBase(*this)) return;
    if (!SourceBitmap) throw AssertionError("There is no picture to draw the map on");
    const Bitmap32& source = *SourceBitmap;
    const RowSource painted = [this](int y, uint32_t* scratch) { return PaintedRow(*this, y, scratch); };
    if (FitRowsFast(source.Width(), source.Height(), painted, *MapBitmap, AnalysisThreads())) return;
    Bitmap32 map = *SourceBitmap;
    PaintInnerCells(*this, map);
    FitPicture(map, *MapBitmap);
}

}  // namespace orlenta
