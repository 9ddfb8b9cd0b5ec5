#pragma once
// The fixed scoring formula that turns the twelve bytes of one grid cell into
// its sharpness score. Its constants are part of the program; the arithmetic
// is x87 extended precision with the roundings to double placed exactly where
// the trained formula had them, so that scores agree bit for bit with other
// implementations of the same formula.
#include <cstdint>

#include "analysis/grid/CellGrid.h"

namespace orlenta {

// x / (|x| + a): a soft limiter onto (-1, 1). The sum and the quotient are
// formed in extended precision; the quotient is rounded to double.
double Squash(double x, long double a);
// A = 0.9 as a double is not the formula's constant (it changes the last
// bits of about one score in twenty): write 0.9L.
double Squash(double x, double a) = delete;

// Everything the formula computes for one cell, for inspection; Score is the
// result.
struct CellFormulaSteps {
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    bool redBranch = false;  // s4 at or below the threshold: the red/green limiter
    double Score = 0;
};

CellFormulaSteps EvaluateCell(const CellSample& cell);
double CellScore(const CellSample& cell);

}  // namespace orlenta
