#include "analysis/map/FullSizeMap.h"

#include <algorithm>

#include "analysis/map/ResultColours.h"
#include "imaging/bitmap/Bitmap32.h"

namespace orlenta {

namespace {

size_t CellIndex(int innerRow, int innerColumn, int innerColumns) {
    return static_cast<size_t>(innerRow) * static_cast<size_t>(innerColumns) + static_cast<size_t>(innerColumn);
}

// The inner cells (1 .. count - 2 of Centres) whose squares, Half on each
// side of the centre, reach into [Low, High): first and one past the last.
std::pair<int, int> CellsAcross(const std::vector<int32_t>& centres, int half, int low, int high) {
    const int count = static_cast<int>(centres.size());
    if (count < 3) return {1, 1};
    // A square [c - half, c + half) reaches into the span when c + half > low
    // and c - half < high.
    const auto first = std::upper_bound(centres.begin() + 1, centres.end() - 1, low - half);
    const auto last = std::lower_bound(first, centres.end() - 1, high + half);
    return {static_cast<int>(first - centres.begin()), static_cast<int>(last - centres.begin())};
}

}  // namespace

FullSizeMap::FullSizeMap(const GridLines& grid, const InnerShades& shades, int width, int height, int orientation)
    : rows_(grid.rows), columns_(grid.columns), step_(grid.step), width_(width), height_(height),
      orientation_(orientation), innerRows_(shades.rows), innerColumns_(shades.columns),
      bits_((CellIndex(shades.rows, 0, shades.columns) + 3) / 4) {
    for (size_t i = 0; i < shades.shades.size(); ++i)
        bits_[i / 4] |= static_cast<uint8_t>((shades.shades.data()[i] & 3u) << (2 * (i % 4)));
}

uint8_t FullSizeMap::Shade(int innerRow, int innerColumn) const {
    const size_t i = CellIndex(innerRow, innerColumn, innerColumns_);
    return static_cast<uint8_t>((bits_[i / 4] >> (2 * (i % 4))) & 3u);
}

void FullSizeMap::Paint(const PixelRect& upright, Bitmap32& region) const {
    if (innerRows_ == 0 || innerColumns_ == 0) return;
    if (innerRows_ != static_cast<int>(rows_.size()) - 2 || innerColumns_ != static_cast<int>(columns_.size()) - 2)
        return;
    const PixelRect stored = StoredRect(upright, orientation_, width_, height_);
    const int half = step_ / 2;
    const auto [firstRow, lastRow] = CellsAcross(rows_, half, stored.y, stored.y + stored.height);
    const auto [firstColumn, lastColumn] = CellsAcross(columns_, half, stored.x, stored.x + stored.width);
    for (int i = firstRow; i < lastRow; ++i) {
        for (int j = firstColumn; j < lastColumn; ++j) {
            const PixelRect square{columns_[j] - half, rows_[i] - half, 2 * half, 2 * half};
            const PixelRect turned = UprightRect(square, orientation_, width_, height_);
            const int x = turned.x - upright.x, y = turned.y - upright.y;
            region.FillRectClipped(x, y, x + turned.width, y + turned.height, kMapShadeColours[Shade(i - 1, j - 1)]);
        }
    }
}

}  // namespace orlenta
