#include "analysis/score/SharpnessFormula.h"

#include <cfloat>
#include <cmath>

#include "analysis/score/FormulaSteps.h"

namespace orlenta {

static_assert(LDBL_MANT_DIG == 64, "the scores need the x87 80-bit long double");

using namespace formula;

double Squash(double x, long double a) { return SquashWide(x, a); }

CellFormulaSteps EvaluateCell(const CellSample& cell) {
    CellFormulaSteps f;
    f.s1 = S1(cell);
    f.s2 = S2(cell.dRGB[7], cell.dRGB[8]);
    f.s3 = S3(f.s1, f.s2);
    f.s4 = ArcTanWide(X4(cell, f.s2, f.s3));
    f.redBranch = RedBranch(f.s4);
    f.s5 = S5(cell, f.redBranch, f.s2, f.s3);
    f.Score = FinalScore(f.s1, f.s3, f.s5);
    return f;
}

double CellScore(const CellSample& cell) { return EvaluateCell(cell).Score; }

}  // namespace orlenta
