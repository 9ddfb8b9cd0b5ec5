// The sharp spot: the square of cells with the highest mean score, found in
// a blurred field with one sharp square at each corner and in the middle;
// the running sums agree with the plain sums everywhere, on any number of
// threads; and the share of green inner cells.
#include <gtest/gtest.h>

#include <cmath>
#include <ios>
#include <random>
#include <vector>

#include "analysis/spot/SharpSpot.h"

namespace orlenta {
namespace {

CellGrid Field(int rows, int columns, double score) {
    CellGrid cells;
    cells.Resize(rows, columns);
    for (CellSample& cell : cells) cell.Score = score;
    return cells;
}

void Paint(CellGrid& cells, int row, int column, int side, double score) {
    for (int r = row; r < row + side; ++r)
        for (int c = column; c < column + side; ++c) cells[r][c].Score = score;
}

bool Same(const SharpSpot& a, const SharpSpot& b) {
    return a.found == b.found && a.row == b.row && a.column == b.column && a.side == b.side && a.score == b.score;
}

TEST(SharpSpot, SideCoversAboutTwoPercentOfTheGrid) {
    const struct {
        int rows, columns, side;
    } cases[] = {
        {0, 5, 0},         {5, 0, 0}, {1, 1, 1}, {10, 10, 1},  // sqrt(2) = 1.41
        {100, 100, 14},                                        // sqrt(200) = 14.1
        {60, 80, 10},                                          // sqrt(96) = 9.8
        {1000, 1500, 173},                                     // sqrt(30000) = 173.2
        {3, 1000, 3},                                          // sqrt(60) = 7.7, but 3 rows
    };
    for (const auto& c : cases) EXPECT_EQ(SharpSpotSide(c.rows, c.columns), c.side) << c.rows << "x" << c.columns;
}

TEST(SharpSpot, TheSharpSquareIsFoundAtEachCornerAndInTheMiddle) {
    // 60 x 80 cells: the spot is 10 x 10 cells.
    const struct {
        const char* where;
        int row, column;
    } places[] = {
        {"top left", 0, 0}, {"top right", 0, 70}, {"bottom left", 50, 0}, {"bottom right", 50, 70}, {"middle", 25, 35}};
    for (const auto& place : places) {
        CellGrid cells = Field(60, 80, 1.5);
        Paint(cells, place.row, place.column, 10, 5.25);
        for (const SharpSpot& spot : {FindSharpSpot(cells), FindSharpSpotPlain(cells)}) {
            EXPECT_TRUE(spot.found) << place.where;
            EXPECT_EQ(spot.row, place.row) << place.where;
            EXPECT_EQ(spot.column, place.column) << place.where;
            EXPECT_EQ(spot.side, 10) << place.where;
            EXPECT_EQ(spot.score, 5.25) << place.where;
        }
    }
}

TEST(SharpSpot, EqualSquaresGoToTheTopThenTheLeft) {
    CellGrid cells = Field(60, 80, 2.0);
    Paint(cells, 40, 5, 10, 4.0);
    Paint(cells, 20, 60, 10, 4.0);  // higher up: wins
    Paint(cells, 20, 30, 10, 4.0);  // as high, further left: wins
    const SharpSpot spot = FindSharpSpot(cells);
    EXPECT_EQ(spot.row, 20);
    EXPECT_EQ(spot.column, 30);
    // A flat field: the first square of all.
    const SharpSpot flat = FindSharpSpot(Field(60, 80, 3.0));
    EXPECT_EQ(flat.row, 0);
    EXPECT_EQ(flat.column, 0);
    EXPECT_EQ(flat.score, 3.0);
    EXPECT_FALSE(FindSharpSpot(CellGrid()).found);
}

TEST(SharpSpot, RunningSumsGiveThePlainSumsSpotOnAnyScores) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> score(0.0, 9.0);
    const struct { int rows, columns; } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {7, 7}, {31, 45}, {60, 17}};
    for (const auto& size : sizes)
        for (int trial = 0; trial < 5; ++trial) {
            CellGrid cells = Field(size.rows, size.columns, 0.0);
            for (CellSample& cell : cells) cell.Score = score(random);
            EXPECT_TRUE(Same(FindSharpSpot(cells), FindSharpSpotPlain(cells))) << size.rows << "x" << size.columns;
        }
}

// The tops split between threads: the same spot as the plain sums on any
// scores, and of equal squares in different threads' rows the upper one
// (then the left one), however many threads share the rows.
TEST(SharpSpot, ThreadsSharingTheRowsFindTheSameSpot) {
    // 300 x 40 cells: the square is 15 x 15 (sqrt(240) = 15.5), 286 tops.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> score(0.0, 9.0);
    CellGrid noisy = Field(300, 40, 0.0);
    for (CellSample& cell : noisy) cell.Score = score(random);
    const SharpSpot plain = FindSharpSpotPlain(noisy);

    const struct {
        const char* what;
        int firstRow, firstColumn, secondRow, secondColumn;
        int row, column;  // the winner
    } ties[] = {
        {"the upper one", 250, 3, 20, 3, 20, 3},
        {"the upper one though further right", 240, 0, 10, 25, 10, 25},
        {"the left one of a row", 150, 25, 150, 2, 150, 2},
        {"the first rows and the last", 285, 0, 0, 25, 0, 25},
    };
    for (int threads = 1; threads <= 4; ++threads) {
        EXPECT_TRUE(Same(FindSharpSpot(noisy, threads), plain)) << threads << " threads";
        for (const auto& tie : ties) {
            CellGrid cells = Field(300, 40, 2.0);
            Paint(cells, tie.firstRow, tie.firstColumn, 15, 6.0);
            Paint(cells, tie.secondRow, tie.secondColumn, 15, 6.0);
            const SharpSpot spot = FindSharpSpot(cells, threads);
            EXPECT_EQ(spot.row, tie.row) << tie.what << ", " << threads << " threads";
            EXPECT_EQ(spot.column, tie.column) << tie.what << ", " << threads << " threads";
            EXPECT_EQ(spot.score, 6.0) << tie.what << ", " << threads << " threads";
        }
    }
}

// Scores given in units of 2^-24, so that each case sits exactly where it
// is meant to: on a half, one step of a double either side of it, at the
// edge of the fast rounding's range, and not a number.
struct UnitsCase {
    double units;
    int64_t expected;
};
constexpr UnitsCase kUnitsCases[] = {
    {0.0, 0},
    {0x1.fffffffffffffp-2, 0},  // the largest double below 0.5
    {0.5, 1},
    {0x1.0000000000001p-1, 1},
    {1.5, 2},
    {2.5, 3},
    {0x1.3ffffffffffffp1, 2},  // just below 2.5
    {-0.5, -1},
    {-2.5, -3},
    {-0x1.fffffffffffffp-2, 0},
    {4503599627370495.5, 4503599627370496},  // 2^52 - 0.5
    {4503599627370496.0, 4503599627370496},  // 2^52: the library's way
    {0x1p55, 36028797018963968},
    {1e-300, 0},
    {0x1.d6f3455ffffffp26, 123456789},  // just below 123456789.5
    {0x1.d6f3456p26, 123456790},
};

TEST(SharpSpot, ScoresRoundToTheNearestUnitHalvesAwayFromZero) {
    for (const auto& c : kUnitsCases) {
        const double score = c.units / 16777216.0;
        EXPECT_EQ(SpotUnits(score), c.expected) << std::hexfloat << c.units;
        EXPECT_EQ(SpotUnitsPlain(score), c.expected) << std::hexfloat << c.units;
    }
}

// A row is rounded four cells at a time: every case at every place of rows
// of 1 to 9 cells (in a group of four and in the ones left over), beside
// ordinary scores and beside a score out of the fast range (not a number),
// which sends its group of four the slow way.
TEST(SharpSpot, RowsRoundCellByCellAsOneScoreDoes) {
    for (const auto& c : kUnitsCases)
        for (const double neighbour : {1.25, -7.5, std::nan("")})
            for (int n = 1; n <= 9; ++n)
                for (int at = 0; at < n; ++at) {
                    CellGrid row = Field(1, n, neighbour / 16777216.0);
                    row[0][at].Score = c.units / 16777216.0;
                    std::vector<int64_t> units(static_cast<size_t>(n), -99);
                    SpotUnitsOfRow(row[0], n, units.data());
                    EXPECT_EQ(units[static_cast<size_t>(at)], c.expected)
                        << std::hexfloat << c.units << " at " << at << " of " << n << " beside " << neighbour;
                    for (int j = 0; j < n; ++j) {
                        if (j == at) continue;
                        EXPECT_EQ(units[static_cast<size_t>(j)], SpotUnitsPlain(row[0][j].Score))
                            << j << " of " << n << " beside " << std::hexfloat << c.units;
                    }
                }
}

TEST(SharpSpot, FastRoundingAgreesWithTheLibraryOnEveryScale) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> exponent(-80, 60);
    std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
    // The same scores a row at a time as well.
    constexpr int kRow = 37;
    CellGrid row = Field(1, kRow, 0.0);
    std::vector<int64_t> units(kRow);
    for (int trial = 0; trial < 200000; ++trial) {
        double score = std::ldexp(mantissa(random), exponent(random));
        if (trial % 4 == 0) score = (std::nearbyint(score * 16777216.0) + 0.5) / 16777216.0;  // a half
        if (trial % 4 == 1) score = std::nextafter(score, 0.0);
        ASSERT_EQ(SpotUnits(score), std::llround(score * 16777216.0)) << std::hexfloat << score;
        row[0][trial % kRow].Score = score;
        if (trial % kRow == kRow - 1) {
            SpotUnitsOfRow(row[0], kRow, units.data());
            for (int j = 0; j < kRow; ++j)
                ASSERT_EQ(units[static_cast<size_t>(j)], std::llround(row[0][j].Score * 16777216.0))
                    << std::hexfloat << row[0][j].Score;
        }
    }
}

TEST(SharpSpot, GreenShareCountsInnerCellsAboveFourPointThree) {
    CellGrid cells = Field(4, 4, 9.0);  // the edge cells do not count
    cells[1][1].Score = 4.31;           // green
    cells[1][2].Score = 4.3;            // the double nearest 4.3 lies below it: yellow
    cells[2][1].Score = 5.0;            // green
    cells[2][2].Score = 1.0;            // red
    EXPECT_EQ(GreenShare(cells), 0.5);
    EXPECT_EQ(GreenShare(Field(3, 3, 5.0)), 1.0);
    EXPECT_EQ(GreenShare(Field(2, 9, 5.0)), 0.0);  // no inner cells
}

}  // namespace
}  // namespace orlenta
