#pragma once
// The sampling grid over the full-size picture, and the plain sampling of
// the blur differences at its centres (the reference of BlurFeatures).
#include <cstdint>
#include <vector>

#include "analysis/grid/CellGrid.h"

namespace orlenta {

class Bitmap32;
class Dib;
class TQuickPixels;

// The centres of a grid made by BuildGrid, Step apart, as the stages after
// it read them: the grid is made once per picture and handed on.
struct GridLines {
    const std::vector<int32_t>& rows;     // y of each row of cells
    const std::vector<int32_t>& columns;  // x of each column of cells
    int step;
};

// False when BuildGrid would refuse a Width x Height picture.
bool GridFits(int width, int height, int step);

// The grid of a Width x Height picture: its centres and its cells, every
// field zero. RangeError for a Step below 1 and for a picture narrower or
// lower than one Step.
void BuildGrid(int width, int height, int step, std::vector<int32_t>& rowCentres, std::vector<int32_t>& columnCentres,
               CellGrid& cells);

// Records in dRGB[3 * Pass .. 3 * Pass + 2] of every cell how far the blurred
// copy (read through BlurPixels; straight from Blurred's rows when it is a
// 24-bit picture) has moved each colour of Source at the cell's centre.
// RangeError for a pass other than 0, 1, 2.
void SampleBlurPass(const Dib* blurred, const TQuickPixels& blurPixels, const Bitmap32& source,
                    const std::vector<int32_t>& rowCentres, const std::vector<int32_t>& columnCentres, CellGrid& cells,
                    int pass);

}  // namespace orlenta
