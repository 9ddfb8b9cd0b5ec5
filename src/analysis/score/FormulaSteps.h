#pragma once
// The steps of the scoring formula as inline pieces, so that the plain
// evaluation and the fast one run the very same extended-precision chains.
// Each chain is evaluated left to right as written; the repeated s1 and s2
// terms stay separate on purpose: merging them changes the rounding and
// with it the last bits of many scores.
#include <cmath>

#include "analysis/grid/CellGrid.h"
#include "analysis/score/FormulaConstants.h"

namespace orlenta::formula {

inline double SquashWide(double x, long double a) {
    const long double wide = x;
    return static_cast<double>(wide / (fabsl(wide) + a));
}

inline double ArcTanWide(double x) { return static_cast<double>(atanl(x)); }

// The argument of s1, rounded to a double.
inline double X1(const CellSample& cell) {
    const long double d0 = cell.dRGB[0], d1 = cell.dRGB[1], d4 = cell.dRGB[4];
    const long double d6 = cell.dRGB[6], d8 = cell.dRGB[8], B = cell.B;
    const long double x1 = -d6 * kX1d6 + d4 * kX1d4 + d8 * kX1d8 + B * kX1B - d1 * kX1d1 - d0 * kX1d0;
    return static_cast<double>(x1);
}

inline double S1(const CellSample& cell) { return SquashWide(X1(cell), kSoft); }

// s2 depends on d7 and d8 alone.
inline double S2(unsigned d7Byte, unsigned d8Byte) {
    const long double d7 = d7Byte, d8 = d8Byte;
    const long double x2 = -d8 * kX2d8 - d7 * kX2d7;
    return ArcTanWide(static_cast<double>(x2));
}

inline double X3(double s1Value, double s2Value) {
    const long double s1 = s1Value, s2 = s2Value;
    const long double x3 = kX3s2 * s2 + kX3s1 * s1;
    return static_cast<double>(x3);
}

inline double S3(double s1Value, double s2Value) { return SquashWide(X3(s1Value, s2Value), kHard); }

// The argument of s4 = arctan(x4), rounded to a double.
inline double X4(const CellSample& cell, double s2Value, double s3Value) {
    const long double d0 = cell.dRGB[0], d5 = cell.dRGB[5], R = cell.R;
    const long double s2 = s2Value, s3 = s3Value;
    const long double x4 = -s2 * kX4s2a - s3 - R * kX4R - d5 * kX4d5 + d0 * kX4d0 - kX4s2b * s2;
    return static_cast<double>(x4);
}

inline bool RedBranch(double s4) { return static_cast<long double>(s4) <= kRedBranchLimit; }

// s5 on the red branch depends on R and G alone.
inline double S5Red(unsigned redByte, unsigned greenByte) {
    const long double R = redByte, G = greenByte;
    const long double x5 = -R * kX5RedR + G * kX5RedG;
    return SquashWide(static_cast<double>(x5), kHard);
}

inline double X5Other(unsigned greenByte, double s2Value, double s3Value) {
    const long double G = greenByte, s2 = s2Value, s3 = s3Value;
    const long double x5 = kX5s3 * s3 - G * kX5G + kX5s2 * s2;
    return static_cast<double>(x5);
}

inline double S5Other(unsigned greenByte, double s2Value, double s3Value) {
    return SquashWide(X5Other(greenByte, s2Value, s3Value), kSoft);
}

inline double S5(const CellSample& cell, bool redBranch, double s2Value, double s3Value) {
    return redBranch ? S5Red(cell.R, cell.G) : S5Other(cell.G, s2Value, s3Value);
}

// The score's root, rounded to a double.
inline double X6(double s1Value, double s3Value, double s5Value) {
    const long double s1 = s1Value, s3 = s3Value, s5 = s5Value;
    const long double x6 = kX6s3 * s3 + kX6s1a * s1 - kX6s1b * s1 + kX6s1c * s1 + kX6s5 * s5;
    return static_cast<double>(x6);
}

// The square of x6, formed in extended precision and rounded to a double.
inline double SquareWide(double x6) {
    const long double rounded = x6;
    return static_cast<double>(rounded * rounded);
}

inline double ScaleScore(double square) { return static_cast<double>(square * kScoreScale); }

inline double FinalScore(double s1Value, double s3Value, double s5Value) {
    return ScaleScore(SquareWide(X6(s1Value, s3Value, s5Value)));
}

}  // namespace orlenta::formula
