#pragma once
// The blur features of the analysis, fast: for every grid centre, how far
// the first, second and third blur of the source move each colour, with
// the very bytes that three whole-picture blurs and their sampling give.
//
// Only the grid centres are ever read from the blurred pictures, and the
// blur reaches a few rows only, so the three blurs run together over a
// small window of rows that moves down the picture: no blurred copy of the
// whole picture is made, and each band of grid rows can go to its own
// thread (a band recomputes the few rows it shares with its neighbours).
// The third blur is read only where it is sampled, so it is made at the
// grid's columns alone (see PhasedRows).
#include <cstdint>
#include <functional>
#include <vector>

namespace orlenta {

// The radius of the small Gaussian blur whose three passes give the features.
inline constexpr double kFeatureBlurRadius = 1.0;

class Bitmap32;
class CellGrid;
struct FollowedRows;

// Fills dRGB[0 .. 8] of every cell of Cells (RowCentres.size() rows of
// ColumnCentres.size() cells): dRGB[3 * (n - 1) + c] is the difference in
// red, green, blue (c = 0, 1, 2) between the source and its n-th blur of
// Radius at the cell's centre. False, touching nothing, when the blur of
// Radius is not exact in integer arithmetic or the picture is beyond the
// blur's reach: the caller then takes the reference blurs.
// With SourceRows, rows of the source are read only once published there,
// the grid rows go out in small bands from the top, so that the work follows
// a decoder down the picture (RowsAbandoned when the rows stop coming), and
// the rows above the lowest band not yet done are released as bands finish;
// beside the decoder and a fit, Threads - 2 threads (at least one) work at
// once and the rest join in when the whole picture is in.
// BandDone(first, last), when given, is called on the band's thread as soon
// as grid rows First .. Last - 1 have their features (before their rows are
// released).
bool SampleBlurFeatures(const Bitmap32& source, double radius, const std::vector<int32_t>& rowCentres,
                        const std::vector<int32_t>& columnCentres, CellGrid& cells, int threads,
                        const FollowedRows* sourceRows = nullptr,
                        const std::function<void(int first, int last)>& bandDone = {});

// Whether SampleBlurFeatures takes a Width x Height picture at Radius.
bool BlurFeaturesApply(int width, int height, double radius);

}  // namespace orlenta
