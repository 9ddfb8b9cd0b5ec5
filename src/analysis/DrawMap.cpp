// The sharpness map: a coloured 2 x 2 square at every inner grid cell of a
// copy of the full-size picture, then fitted into the work box.
#include "analysis/ResultColours.h"
#include "batch/PictSt.h"
#include "imaging/PictureLoader.h"
#include "util/Errors.h"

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

}  // namespace

void TSharpPic::DrawMap() {
    if (!SourceBitmap || !MapBitmap) throw AssertionError("There is no picture to draw the map on");
    Bitmap32 map = *SourceBitmap;
    PaintInnerCells(*this, map);
    FitPicture(map, *MapBitmap);
}

}  // namespace orlenta
