#pragma once
// The scoring formula, fast, with the same bits as CellScore:
//  - s2 depends on d7 and d8 only, and s5 on the red branch (which most
//    cells of most photos take) on R and G only, so both are read from
//    tables of all 65,536 values made by the build with the same
//    arithmetic (FormulaTables.h);
//  - s4 serves only to choose the branch, and arctan rises with its
//    argument, so x4 is compared with a narrow bracket around the tangent
//    of the threshold; only an x4 inside the bracket takes the arctangent.
//    Outside it, the true arctangent is more than 1e-12 away from the
//    threshold (checked when the bracket is made), a thousand times more
//    than the error of atanl and of the rounding to double together;
//  - where the processor has fused multiply-adds, the steps run in double
//    precision with a bound that tells whether each double is the one the
//    extended chain gives (FormulaInDouble.h); a step it cannot tell runs
//    the extended chain.
#include <cstdint>

#include "analysis/grid/CellGrid.h"

namespace orlenta {

class FastCellFormula {
public:
    // Made on first use, shared by every thread.
    static const FastCellFormula& Instance();

    double Score(const CellSample& cell) const;
    // Score of each of Count cells, into its Score field. Each step of the
    // formula goes across a block of cells before the next step begins, so
    // that the processor works on many cells' chains of dependent
    // extended-precision steps at once instead of waiting out one cell's.
    // Takes the fastest of the paths below that the processor has.
    void ScoreCells(CellSample* cells, int count) const;

    // The steps in extended precision, as FormulaSteps.h has them.
    void ScoreCellsExtended(CellSample* cells, int count) const;

    // How many cells' steps the double path left to the extended chains,
    // step by step; Branch counts the cells whose x4 came too near the
    // bracket.
    struct Fallbacks {
        int64_t x1 = 0, s1 = 0, x3 = 0, s3 = 0, branch = 0, x5 = 0, s5 = 0, x6 = 0, square = 0;
        int64_t Total() const { return x1 + s1 + x3 + s3 + branch + x5 + s5 + x6 + square; }
    };
    // The same code built three ways: for any x86-64 processor (its fused
    // multiply-adds are library calls: for the tests only), for AVX2 with
    // FMA, and for AVX-512.
    enum class DoubleKernel { Portable, Avx2, Avx512 };
    static bool Available(DoubleKernel kernel);
    void ScoreCellsInDouble(CellSample* cells, int count, DoubleKernel kernel, Fallbacks* fallbacks = nullptr) const;

    // The branch of step 5 for the argument x4 of s4, as the arctangent
    // decides it.
    bool RedBranchOf(double x4) const {
        if (x4 < low_) return true;
        if (x4 > high_) return false;
        return RedBranchByArcTan(x4);
    }
    // x4 below Low takes the red branch, above High the other one; in
    // between the arctangent decides.
    double BracketLow() const { return low_; }
    double BracketHigh() const { return high_; }

private:
    FastCellFormula();
    static bool RedBranchByArcTan(double x4);
    // Lists in Others the cells of a block of N whose x4 takes the other
    // branch, the arctangent deciding those inside the bracket; gives
    // their count.
    int SettleBracket(const double* x4, int n, int* others) const;
    // The build's tables (FormulaTables.h).
    const double* s2_ = nullptr;     // index d7 * 256 + d8
    const double* s5Red_ = nullptr;  // index R * 256 + G
    double low_ = 0, high_ = 0;
};

}  // namespace orlenta
