// Number texts that never depend on the user's locale: '.' is always the
// decimal separator, whatever LC_NUMERIC says.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "util/NumberText.h"

namespace orlenta {
namespace {

constexpr int kSignificantDigits = 18;
// Enough for 18 significant digits of the smallest subnormal; it only keeps
// an absurd request from allocating without bound.
constexpr int kMaxDecimals = 350;

// Adds one to a text of decimal digits.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// |value| * 10^decimals rounded to an integer, as decimal digits: the value
// is first taken to 18 significant digits, and that text is rounded half up.
std::string ScaledDigits(double magnitude, int decimals) {
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, written.ptr);  // d.ddddddddddddddddde[+-]xx
    std::string significant = text.substr(0, 1) + text.substr(2, kSignificantDigits - 1);
    int exponent = 0;
    const std::size_t e = text.find('e');
    const char* expBegin = text.c_str() + e + 1 + (text[e + 1] == '+' ? 1 : 0);
    std::from_chars(expBegin, text.c_str() + text.size(), exponent);

    // Digits whose place is at least 10^-decimals.
    const int keep = exponent + decimals + 1;
    if (keep < 0) return {};
    std::string scaled = significant.substr(0, static_cast<std::size_t>(std::min(keep, kSignificantDigits)));
    if (keep < kSignificantDigits) {
        if (significant[static_cast<std::size_t>(keep)] >= '5') Increment(scaled);
    } else {
        scaled.append(static_cast<std::size_t>(keep - kSignificantDigits), '0');
    }
    return scaled;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    std::string digits = ScaledDigits(std::fabs(value), decimals);
    const std::size_t leadingZeros = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, leadingZeros);
    // A value that rounds to zero prints without a minus sign.
    const bool negative = value < 0 && !digits.empty();
    const auto width = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return negative ? "-" + digits : digits;
}

std::string FormatFixed(double value, int decimals, int minWidth) {
    std::string text = FormatFixed(value, decimals);
    if (minWidth > 0 && text.size() < static_cast<std::size_t>(minWidth)) {
        text.insert(0, static_cast<std::size_t>(minWidth) - text.size(), ' ');
    }
    return text;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const std::string& text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// The shape of a number text: [sign] digits [. digits] [e [sign] digits].
struct NumberShape {
    std::size_t begin = 0;  // first character after a '+' sign
    std::size_t end = 0;
    bool negative = false;
    // Decimal exponent of the first significant digit (valid when nonzero).
    long magnitude = 0;
    bool nonzero = false;
};

// Exponent digits, saturated far beyond any double's range.
long ReadExponent(const std::string& text, std::size_t from, std::size_t to) {
    long exponent = 0;
    for (std::size_t i = from; i < to; ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
    return exponent;
}

bool ParseShape(const std::string& text, std::size_t i, NumberShape& shape) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        shape.negative = text[i] == '-';
        if (text[i] == '+') ++i;
    }
    shape.begin = i;
    if (shape.negative) ++i;
    const std::size_t intBegin = i;
    i = SkipDigits(text, i);
    const std::size_t intEnd = i;
    std::size_t fracBegin = i, fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracBegin = i + 1;
        fracEnd = i = SkipDigits(text, fracBegin);
    }
    if (intEnd == intBegin && fracEnd == fracBegin) return false;

    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool expNegative = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expEnd = SkipDigits(text, j);
        if (expEnd == j) return false;
        exponent = ReadExponent(text, j, expEnd) * (expNegative ? -1 : 1);
        i = expEnd;
    }
    shape.end = i;

    const std::size_t firstInt = text.find_first_not_of('0', intBegin);
    if (firstInt < intEnd) {
        shape.nonzero = true;
        shape.magnitude = static_cast<long>(intEnd - firstInt) - 1 + exponent;
    } else {
        const std::size_t firstFrac = fracBegin < fracEnd ? text.find_first_not_of('0', fracBegin) : fracEnd;
        shape.nonzero = firstFrac < fracEnd;
        shape.magnitude = -static_cast<long>(firstFrac - fracBegin) - 1 + exponent;
    }
    return true;
}

}  // namespace

bool TryReadFloat(const std::string& text, double& value) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    NumberShape shape;
    if (!ParseShape(text, i, shape)) return false;
    if (text.find_first_not_of(' ', shape.end) != std::string::npos) return false;

    double parsed = 0;
    const char* first = text.data() + shape.begin;
    const auto [ptr, ec] = std::from_chars(first, text.data() + shape.end, parsed);
    if (ec == std::errc::result_out_of_range && shape.nonzero && shape.magnitude < 0) {
        value = shape.negative ? -0.0 : 0.0;  // too small for a double: it reads as zero
        return true;
    }
    if (ec != std::errc() || ptr != text.data() + shape.end) return false;
    value = parsed;
    return true;
}

}  // namespace orlenta
