#pragma once
// The training table: for a picture whose file name begins with a rating
// from 0 to 6 and a blank ("4.5 beach.jpg"), the cells of medium-to-high
// detail are appended as rows of source colour, blur differences and rating.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/grid/CellGrid.h"

namespace orlenta {

// Appends the selected cells of the picture FileName, whose grid is Cells,
// to the table TableName (created with its header when missing), when the
// name carries a rating. An unrated picture leaves it untouched.
// InOutError when the table cannot be opened, written or closed; the table
// then holds exactly what it held before.
void ExportStat(const QString& fileName, const CellGrid& cells, const std::string& tableName);

// The rating in front of the first blank, which must be one of the first four
// characters; nothing when there is no such number from 0 to 6.
std::optional<double> ReadRating(const QString& fileName);

// Detail sum of a cell: its three differences after the third blur, 0 .. 765.
inline int DetailSum(const CellSample& cell) { return cell.dRGB[6] + cell.dRGB[7] + cell.dRGB[8]; }

using DetailHistogram = std::array<int64_t, 766>;
DetailHistogram CountDetailSums(const CellGrid& cells);

// Cells with Lower <= detail sum <= Upper are exported: from the median up
// to about the 85th percentile, equal sums included.
struct DetailBounds {
    int Lower = 0;
    int Upper = -1;  // an empty grid selects nothing
};
// N is the number of cells counted in Histogram.
DetailBounds FindDetailBounds(const DetailHistogram& histogram, int64_t n);

// The four header lines, CR LF after each.
std::string StatTableHeader();
// The rating column: two decimals, right-aligned in at least four characters.
std::string StatRatingText(double rating);
// Appends the row of Cell (CR LF included), RatingText from StatRatingText.
void AppendStatRow(std::string& out, const CellSample& cell, const std::string& ratingText);

}  // namespace orlenta
