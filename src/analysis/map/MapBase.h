#pragma once
// The map's fit without its squares, made from the same reading of the
// picture as the fit of the work picture: the map adds the squares' share
// once the scores are known, instead of reading the whole picture again.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/grid/Grid.h"
#include "imaging/resample/FastResampler.h"
#include "imaging/resample/RectanglesFit.h"

namespace orlenta {

class Bitmap32;

struct MapBaseSums {
    int sourceWidth = 0, sourceHeight = 0;
    int boxWidth = 0, boxHeight = 0;  // the box the picture was fitted into
    Spans rows, columns;              // the squares' rows and columns in the picture
    FitSums sums;
};

// The rows (or columns) of the map's squares along one side: one square
// per inner centre, from Step div 2 before it up to as far after it.
Spans MapSquareSpans(const std::vector<int32_t>& centres, int step);

// Fits a Width x Height picture, whose rows come from Rows, into the box of
// Target's size as FitRowsFast does, and from the same reading makes Base,
// the map's fit with holes at the squares of Grid. False, with Target and
// Base untouched, where FitRowsFast is false; Base stays empty where the
// fit only copies the picture (the map is then drawn the plain way).
bool FitWithMapBase(int width, int height, const RowSource& rows, const GridLines& grid, Bitmap32& target, int threads,
                    std::unique_ptr<MapBaseSums>& base, const RowsDone& done = {});

}  // namespace orlenta
