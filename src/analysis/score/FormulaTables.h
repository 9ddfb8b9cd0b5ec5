#pragma once
// The formula's steps that depend on two bytes alone, for all 65,536 pairs:
// made by the build with the extended-precision chains of FormulaSteps.h,
// bit for bit the values those chains give.
#include <cstddef>

namespace orlenta::formula {

inline constexpr size_t kFormulaTableSize = 65'536;

// S2(d7, d8) at index d7 * 256 + d8.
extern const double kS2Table[kFormulaTableSize];
// S5Red(R, G) at index R * 256 + G.
extern const double kS5RedTable[kFormulaTableSize];

}  // namespace orlenta::formula
