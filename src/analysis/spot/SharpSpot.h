#pragma once
// The sharp spot: the square of N x N grid cells whose smoothed scores have
// the highest mean, N chosen so that the square covers about 2 % of the
// grid (at least one cell, at most the grid's shorter side); of equal
// squares the one nearest the top (then the left) wins. The mean decides
// on the scores in fixed point (units of 2^-24, exact integer sums), so
// that any order of adding gives the same spot.
#include <cstdint>
#include <vector>

#include "analysis/grid/CellGrid.h"

namespace orlenta {

struct SharpSpot {
    bool found = false;                 // false for a grid without cells
    int row = 0, column = 0, side = 0;  // the square's first cell and its side in cells
    double score = 0.0;                 // the mean of its scores (fixed point, as above)
};

// The side of the square for a grid of Rows x Columns cells.
int SharpSpotSide(int rows, int columns);
// A score in the fixed point the spot is decided in: rounded to the nearest
// unit, halves away from zero. The plain form calls the maths library.
int64_t SpotUnits(double score);
int64_t SpotUnitsPlain(double score);
// SpotUnits of the scores of N cells in a row, into Units, four at a time
// where the processor can.
void SpotUnitsOfRow(const CellSample* row, int n, int64_t* units);

// Running sums along rows, then along columns: each cell read a few times;
// the rows the square's top may take split between up to Threads threads.
SharpSpot FindSharpSpot(const CellGrid& cells, int threads = 1);
// Every square summed cell by cell: the plain form, for the tests.
SharpSpot FindSharpSpotPlain(const CellGrid& cells);

// The share of the inner cells whose map colour is green (0 without inner
// cells), from the smoothed scores.
double GreenShare(const CellGrid& cells);

}  // namespace orlenta
