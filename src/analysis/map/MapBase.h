#pragma once
// The map's fit without its squares, made while the picture is read (the
// rows are at hand then): the map adds the squares' share once the scores
// are known, instead of reading the whole picture again.
#include <cstdint>
#include <vector>

#include "imaging/resample/RectanglesFit.h"

namespace orlenta {

struct MapBaseSums {
    int sourceWidth = 0, sourceHeight = 0;
    int boxWidth = 0, boxHeight = 0;  // the box the picture was fitted into
    Spans rows, columns;              // the squares' rows and columns in the picture
    FitSums sums;
};

// The rows (or columns) of the map's squares along one side: one square
// per inner centre, from Step div 2 before it up to as far after it.
Spans MapSquareSpans(const std::vector<int32_t>& centres, int step);

}  // namespace orlenta
