#pragma once
// The map at 100 %, for the loupe: the colour of every inner cell, two bits
// each (a 24-megapixel photo's 2.7 million cells in 0.7 MB), with the grid's
// centres, kept after the analysis has let its cells go. It paints the
// squares DrawMap paints on the full-size picture before fitting it, onto
// any rectangle of the upright picture.
#include <cstdint>
#include <vector>

#include "analysis/grid/Grid.h"
#include "analysis/map/MapShades.h"
#include "imaging/bitmap/Orientation.h"

namespace orlenta {

class Bitmap32;

class FullSizeMap {
public:
    // Shades: those of the inner cells of Grid, over a stored Width x Height
    // picture that is shown turned by Orientation (EXIF, 1 to 8).
    FullSizeMap(const GridLines& grid, const InnerShades& shades, int width, int height, int orientation);

    int InnerRows() const { return innerRows_; }
    int InnerColumns() const { return innerColumns_; }
    // An index into kMapShadeColours.
    uint8_t Shade(int innerRow, int innerColumn) const;

    // Region holds the pixels of Upright, a rectangle of the upright
    // picture (same size); the squares that fall into it are painted over
    // them.
    void Paint(const PixelRect& upright, Bitmap32& region) const;

private:
    std::vector<int32_t> rows_, columns_;
    int step_, width_, height_, orientation_;
    int innerRows_, innerColumns_;
    std::vector<uint8_t> bits_;  // four shades a byte, row by row
};

}  // namespace orlenta
