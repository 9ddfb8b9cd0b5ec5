#include "analysis/spot/SharpSpot.h"

#include <algorithm>
#include <cmath>

#include "analysis/map/ResultColours.h"

namespace orlenta {

namespace {

constexpr double kShare = 0.02;
constexpr double kUnitsPerScore = 16777216.0;  // 2^24

double MeanOf(int64_t sum, int side) {
    return static_cast<double>(sum) / kUnitsPerScore / (static_cast<double>(side) * side);
}

}  // namespace

int SharpSpotSide(int rows, int columns) {
    if (rows <= 0 || columns <= 0) return 0;
    const int side = static_cast<int>(std::lround(std::sqrt(kShare * rows * columns)));
    return std::clamp(side, 1, std::min(rows, columns));
}

// Scores are at most a few tens; a picture's whole grid summed stays far
// below 2^63 units.
int64_t SpotUnits(double score) { return std::llround(score * kUnitsPerScore); }

SharpSpot FindSharpSpot(const CellGrid& cells) {
    SharpSpot spot;
    const int rows = cells.Rows(), columns = cells.Columns(), side = SharpSpotSide(rows, columns);
    if (side == 0) return spot;
    // Column sums over the square's rows, moved down one row at a time.
    std::vector<int64_t> columnSums(static_cast<size_t>(columns), 0);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < columns; ++column)
            columnSums[static_cast<size_t>(column)] += SpotUnits(cells[row][column].Score);
    int64_t best = -1;
    for (int top = 0;; ++top) {
        int64_t sum = 0;
        for (int column = 0; column < side; ++column) sum += columnSums[static_cast<size_t>(column)];
        for (int left = 0;; ++left) {
            if (sum > best) {
                best = sum;
                spot = {true, top, left, side, 0.0};
            }
            if (left + side >= columns) break;
            sum += columnSums[static_cast<size_t>(left + side)] - columnSums[static_cast<size_t>(left)];
        }
        if (top + side >= rows) break;
        for (int column = 0; column < columns; ++column)
            columnSums[static_cast<size_t>(column)] +=
                SpotUnits(cells[top + side][column].Score) - SpotUnits(cells[top][column].Score);
    }
    spot.score = MeanOf(best, side);
    return spot;
}

SharpSpot FindSharpSpotPlain(const CellGrid& cells) {
    SharpSpot spot;
    const int rows = cells.Rows(), columns = cells.Columns(), side = SharpSpotSide(rows, columns);
    if (side == 0) return spot;
    int64_t best = -1;
    for (int top = 0; top + side <= rows; ++top)
        for (int left = 0; left + side <= columns; ++left) {
            int64_t sum = 0;
            for (int row = top; row < top + side; ++row)
                for (int column = left; column < left + side; ++column) sum += SpotUnits(cells[row][column].Score);
            if (sum > best) {
                best = sum;
                spot = {true, top, left, side, 0.0};
            }
        }
    spot.score = MeanOf(best, side);
    return spot;
}

double GreenShare(const CellGrid& cells) {
    const int rows = cells.Rows() - 2, columns = cells.Columns() - 2;
    if (rows <= 0 || columns <= 0) return 0.0;
    const MapShadeLimits limits = MapLimits();
    int64_t green = 0;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) green += limits.Of(cells[row][column].Score) == 0;
    return static_cast<double>(green) / (static_cast<double>(rows) * columns);
}

}  // namespace orlenta
