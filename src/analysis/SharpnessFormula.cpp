/*
 * Turns one cell's blur differences and colours into its score. The sample feeds s1 and s2, those
 * two feed s3, s4 only chooses which of two formulas makes s5, and s1, s3 and s5 make the score.
 * Sums run in extended precision but each stage is stored as a double, so the rounding points are
 * part of the result.
 */
#include "analysis/SharpnessFormula.h"

#include <cfloat>
#include <cmath>

namespace orlenta {

// Where long double has only 53 bits the sums would round differently, so the build stops.
static_assert(LDBL_MANT_DIG == 64, "the scores need the x87 80-bit long double");

namespace {

// The trained constants, each the extended value nearest to its decimal.
constexpr long double kX1d6 = 0.049740923347357L;
constexpr long double kX1d4 = 0.086351506199304L;
constexpr long double kX1d8 = 0.068120834200671L;
constexpr long double kX1B = 0.00404582754803L;
constexpr long double kX1d1 = 0.05040078867469L;
constexpr long double kX1d0 = 0.023100594296842L;

constexpr long double kX2d8 = 0.137444499213585L;
constexpr long double kX2d7 = 0.135158655497981L;

constexpr long double kX3s2 = 0.65793868844815L;
constexpr long double kX3s1 = 0.925589014293065L;

constexpr long double kX4s2a = 0.910167510600334L;
constexpr long double kX4R = 0.812307881613334L;
constexpr long double kX4d5 = 0.081099069929006L;
constexpr long double kX4d0 = 0.165029519974494L;
constexpr long double kX4s2b = 0.890500548270182L;

// Close to -pi/2, so x4 must fall to about -65.9: with zero differences and B = 0, R = 82 gives
// -66.6 and takes the red branch, R = 81 gives -65.8 and does not.
constexpr long double kRedBranchLimit = -1.555621275109154L;
constexpr long double kX5RedR = 0.020939763873103L;
constexpr long double kX5RedG = 0.00927214953333L;
constexpr long double kX5s3 = 0.256656699175168L;
constexpr long double kX5G = 0.005460691872393L;
constexpr long double kX5s2 = 0.082363964310466L;

constexpr long double kX6s3 = 0.18484458261748L;
constexpr long double kX6s1a = 0.55690325600023L;
constexpr long double kX6s1b = 0.764530710821164L;
constexpr long double kX6s1c = 0.146014106726743L;
constexpr long double kX6s5 = 0.066575854333717L;

constexpr long double kSoft = 0.5L;
constexpr long double kHard = 0.9L;
constexpr long double kScoreScale = 300.0L;

double ArcTan(double x) { return static_cast<double>(atanl(x)); }

}  // namespace

// Keeps the sign of x and bounds it to -1 .. 1; x = a gives one half. As a is above zero, x = 0
// gives 0 and not 0 / 0.
double Squash(double x, long double a) {
    const long double wide = x;
    return static_cast<double>(wide / (fabsl(wide) + a));
}

// Each line below is one left-to-right chain of extended-precision products
// and sums. The repeated s1 and s2 terms stay separate on purpose: merging
// them changes the rounding and with it the last bits of many scores.
CellFormulaSteps EvaluateCell(const CellSample& cell) {
    // d0 and d1 come from the first blur, d4 and d5 from the second, d6 to d8 from the third.
    const long double d0 = cell.dRGB[0], d1 = cell.dRGB[1], d4 = cell.dRGB[4], d5 = cell.dRGB[5];
    const long double d6 = cell.dRGB[6], d7 = cell.dRGB[7], d8 = cell.dRGB[8];
    const long double R = cell.R, G = cell.G, B = cell.B;
    CellFormulaSteps f;

    const long double x1 = -d6 * kX1d6 + d4 * kX1d4 + d8 * kX1d8 + B * kX1B - d1 * kX1d1 - d0 * kX1d0;
    f.s1 = Squash(static_cast<double>(x1), kSoft);

    const long double x2 = -d8 * kX2d8 - d7 * kX2d7;
    f.s2 = ArcTan(static_cast<double>(x2));
    const long double s1 = f.s1, s2 = f.s2;

    const long double x3 = kX3s2 * s2 + kX3s1 * s1;
    f.s3 = Squash(static_cast<double>(x3), kHard);
    const long double s3 = f.s3;

    const long double x4 = -s2 * kX4s2a - s3 - R * kX4R - d5 * kX4d5 + d0 * kX4d0 - kX4s2b * s2;
    f.s4 = ArcTan(static_cast<double>(x4));

    f.redBranch = static_cast<long double>(f.s4) <= kRedBranchLimit;
    if (f.redBranch) {
        const long double x5 = -R * kX5RedR + G * kX5RedG;
        f.s5 = Squash(static_cast<double>(x5), kHard);
    } else {
        const long double x5 = kX5s3 * s3 - G * kX5G + kX5s2 * s2;
        f.s5 = Squash(static_cast<double>(x5), kSoft);
    }
    const long double s5 = f.s5;

    // The three s1 terms net about -0.0616 * s1, which keeps the score between 0 and about 29.4.
    const long double x6 = kX6s3 * s3 + kX6s1a * s1 - kX6s1b * s1 + kX6s1c * s1 + kX6s5 * s5;
    // Rounded to double before and after squaring: x6 = 0.1 gives 0.01, then a score of 3.
    const long double rounded = static_cast<double>(x6);
    const long double square = static_cast<double>(rounded * rounded);
    f.Score = static_cast<double>(square * kScoreScale);
    return f;
}

double CellScore(const CellSample& cell) { return EvaluateCell(cell).Score; }

}  // namespace orlenta
