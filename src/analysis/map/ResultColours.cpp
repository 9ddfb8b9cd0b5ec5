#include "analysis/map/ResultColours.h"

#include <cmath>

#include "util/func.h"

namespace orlenta {

// The bands are bounded by the decimals 4.3, 3.2 and 1.9 themselves, not by
// their nearest doubles (the double nearest 3.2 lies above 3.2 and is yellow;
// the one nearest 4.3 lies below 4.3 and is yellow too). Comparing in long
// double against the L literals gives exactly that: each literal lies within
// half a long double step (2^-11 of a double step) of its decimal, while the
// nearest double lies a fifth (4.3) or two fifths (3.2, 1.9) of a double step
// away from it, the binary fractions repeating 0011. So no double falls
// between a decimal and its literal, and none equals the literal: comparing
// with the literal decides as comparing with the decimal would.
namespace {
constexpr long double kMapGreenAbove = 4.3L;
constexpr long double kMapYellowAbove = 3.2L;
constexpr long double kBadgeOliveAbove = 1.9L;
constexpr double kBadgeGreenFrom = 2.5;  // a double exactly

// The largest double not above Limit: a double is above Limit exactly when
// it is above this one. The map asks for every cell, so it compares doubles
// with doubles.
double LargestDoubleNotAbove(long double limit) {
    double below = static_cast<double>(limit);
    if (static_cast<long double>(below) > limit) below = std::nextafter(below, -HUGE_VAL);
    return below;
}

const double kMapGreenAboveDouble = LargestDoubleNotAbove(kMapGreenAbove);
const double kMapYellowAboveDouble = LargestDoubleNotAbove(kMapYellowAbove);
}  // namespace

static_assert(kMapGreenAbove >= kMapYellowAbove);  // as MapShadeLimits::Of counts on
MapShadeLimits MapLimits() { return {kMapGreenAboveDouble, kMapYellowAboveDouble}; }

uint32_t MapColour(double score) { return kMapShadeColours[MapLimits().Of(score)]; }

uint32_t BadgeColour(double mean) {
    if (mean >= kBadgeGreenFrom) return kBadgeGreen;
    if (static_cast<long double>(mean) > kBadgeOliveAbove) return kBadgeOlive;
    return kBadgePurple;
}

std::string BadgeText(double mean) { return FormatFixed(mean, 1); }

}  // namespace orlenta
