#include "analysis/map/MapBase.h"

#include <utility>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/FitPicture.h"

namespace orlenta {

Spans MapSquareSpans(const std::vector<int32_t>& centres, int step) {
    const int half = step / 2;
    Spans spans;
    for (size_t i = 1; i + 1 < centres.size(); ++i) spans.emplace_back(centres[i] - half, centres[i] + half);
    return spans;
}

bool FitWithMapBase(int width, int height, const RowSource& rows, const GridLines& grid, Bitmap32& target, int threads,
                    std::unique_ptr<MapBaseSums>& base, const RowsDone& done) {
    auto made = std::make_unique<MapBaseSums>();
    made->sourceWidth = width;
    made->sourceHeight = height;
    made->boxWidth = target.Width();
    made->boxHeight = target.Height();
    made->rows = MapSquareSpans(grid.rows, grid.step);
    made->columns = MapSquareSpans(grid.columns, grid.step);
    if (!FitRowsFastWithHoles(width, height, rows, target, made->rows, made->columns, made->sums, threads, done))
        return false;
    if (!made->sums.Empty()) base = std::move(made);
    return true;
}

}  // namespace orlenta
