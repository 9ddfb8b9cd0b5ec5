#pragma once
// Locale-independent number formatting and reading: '.' is the decimal
// separator whatever the locale.
#include <string>

namespace orlenta {

// Fixed-point text with Decimals digits after '.', rounded as the badge and
// the training table need it: the value's decimal expansion to 18
// significant digits, then half up (2.25 -> "2.3", 2.15 -> "2.1"). A value
// that rounds to zero has no minus sign; NaN and infinities give "NAN",
// "INF", "-INF".
std::string FormatFixed(double value, int decimals);
// The same, right-aligned with blanks in a field of at least MinWidth characters.
std::string FormatFixed(double value, int decimals, int minWidth);
// Reads a number the one way every rating is read, whatever the locale: blanks before and
// after, optional sign, '.' as the decimal separator, optional exponent.
// False when Text is not such a number. Blanks are spaces; ".5" and "5." are
// numbers; hex, "inf", "nan" and ',' are not. A value beyond the double range
// is not a number; one too small for it reads as 0.
bool TryReadFloat(const std::string& text, double& value);

}  // namespace orlenta
