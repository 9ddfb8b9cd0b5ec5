#pragma once
// The two passes of one target row of the fast fit, each in a plain form and
// in vector forms that give the same integers: the vertical pass sums the
// weighted source rows byte by byte, the horizontal pass turns those sums
// into the row's pixels (and into the sums of the fit with holes). Integer
// sums do not depend on their order, and the caller has checked that none
// leaves 32 bits, so every form gives the same sums.
// Used inside imaging/resample/ only, and by its tests.
#include <cstdint>
#include <vector>

#include "imaging/resample/AxisTables.h"

namespace orlenta::fit {

// The weighted source rows (as bytes) of one target row: the first Open of
// them lie outside the holes' rows, the rest inside.
struct RowTaps {
    std::vector<const uint8_t*> rows;
    std::vector<int32_t> weights;
    int open = 0;
};

// The vertical pass over Bytes bytes: Sums[p] = the sum over every tap of
// weight * row[p]. With Mixed (and HoleBytes, non-zero for the bytes of the
// holes' columns), Mixed[p] = the sum over the open taps alone where
// HoleBytes[p] is set, Sums[p] elsewhere: the vertical pass of the picture
// with its holes taken as 0.
void VerticalSums(const RowTaps& taps, int bytes, const uint8_t* holeBytes, int32_t* sums, int32_t* mixed);
void VerticalSumsPlain(const RowTaps& taps, int bytes, const uint8_t* holeBytes, int32_t* sums, int32_t* mixed);

// The horizontal pass of one row of sums into Width pixels. The sums must
// hold columns.runReach zero pixels past the row.
void CombineRow(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width);
void CombineRowPlain(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width);

// What the holes' sums of one target row are, from the taps' rows.
enum class HoleRow {
    Whole,  // no tap in the holes' rows: the holes change nothing
    Empty,  // every tap in the holes' rows: 0 over the holes' columns
    Mixed,  // some of each
};

// The horizontal pass of one row into Width pixels (Out) and into the sums
// of the fit with holes (Holes, four per pixel) from Mixed, made by
// VerticalSums. Opens[x] tells whether target pixel x reads any source
// column outside the holes' columns (only Empty rows ask). Both rows of
// sums must hold columns.runReach zero pixels past their end.
struct HoleRowSums {
    HoleRow kind;
    const int32_t* mixed;
    const uint8_t* opens;
    int32_t* holes;
};
void CombineRowWithHoles(const AxisTable& columns, const int32_t* sums, const HoleRowSums& holes, uint32_t* out,
                         int width);
void CombineRowWithHolesPlain(const AxisTable& columns, const int32_t* sums, const HoleRowSums& holes, uint32_t* out,
                              int width);

}  // namespace orlenta::fit
