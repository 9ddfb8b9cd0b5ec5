#pragma once
// The waste-basket mark that Delete leaves on a picture's thumbnail: a red
// basket with a grey rim on a transparent ground, with soft (partly
// transparent) edges, blended over the thumbnail.
#include <cstdint>

#include "imaging/bitmap/Bitmap32.h"

namespace orlenta::ui {

inline constexpr int kWasteBasketWidth = 48;
inline constexpr int kWasteBasketHeight = 56;

// The mark, painted once on first use; 0xAARRGGBB with straight (not
// premultiplied) alpha. Safe to call from any thread.
const Bitmap32& WasteBasketMark();

// One pixel of Source over Dest by Source's alpha a:
//   colour channel = (s * a + d * (255 - a) + 127) / 255   (integer division)
//   alpha          = (255 * a + dA * (255 - a) + 127) / 255
// that is the exact mix rounded to the nearest integer (255 is odd, so
// there is never a tie). a = 255 gives Source's colour and an opaque pixel;
// a = 0 gives Dest unchanged.
uint32_t BlendPixel(uint32_t source, uint32_t dest);

// Blends every pixel of Source over Dest with Source's top-left corner at
// (x, y); the parts outside Dest are left out.
void BlendOver(Bitmap32& dest, const Bitmap32& source, int x, int y);

// The mark at its own size over Thumb, its top-left corner at (x, y).
void DrawWasteBasket(Bitmap32& thumb, int x = 4, int y = 12);

}  // namespace orlenta::ui
