#pragma once
// How the analysis shows its results: the map square of a smoothed cell
// score, and the badge text and its colour for the mean score.
#include <cstdint>
#include <string>

namespace orlenta {

// Map squares, 0xAARRGGBB, opaque.
inline constexpr uint32_t kMapGreen = 0xFF007F00;
inline constexpr uint32_t kMapYellow = 0xFFFFFF00;
inline constexpr uint32_t kMapRed = 0xFFFF0000;

// Badge text, 0x00RRGGBB.
inline constexpr uint32_t kBadgeGreen = 0x007F00;
inline constexpr uint32_t kBadgeOlive = 0x808000;
inline constexpr uint32_t kBadgePurple = 0x800080;
inline constexpr uint32_t kBadgeWhite = 0xFFFFFF;
inline constexpr uint32_t kBadgeBlack = 0x000000;
// The light box under the badge text: white, half transparent.
inline constexpr uint32_t kBadgeBox = 0x7FFFFFFF;

// Above 4.3 green, above 3.2 yellow, otherwise red.
uint32_t MapColour(double score);

// The map colour of a score as a small number, an index into
// kMapShadeColours, for loops over millions of cells.
inline constexpr uint32_t kMapShadeColours[3] = {kMapGreen, kMapYellow, kMapRed};
struct MapShadeLimits {
    double greenAbove, yellowAbove;  // a score above these doubles is green, yellow
    // Counted rather than chosen (green lies above yellow): a photo's scores
    // change colour too often from cell to cell for a jump to be foreseen.
    uint8_t Of(double score) const { return static_cast<uint8_t>(2 - (score > yellowAbove) - (score > greenAbove)); }
};
MapShadeLimits MapLimits();
// 2.5 or more green, above 1.9 olive, otherwise purple.
uint32_t BadgeColour(double mean);
// One decimal, '.' whatever the locale. Colour and text are decided
// separately: 2.45 is olive but reads "2.5".
std::string BadgeText(double mean);

}  // namespace orlenta
