#pragma once
// The eight ways a camera stores a picture against the way it is looked at
// (the EXIF orientation): 1 as stored; 2 mirrored left to right; 3 turned
// half round; 4 mirrored top to bottom; 5 mirrored along the diagonal from
// the top left; 6 to be turned a quarter clockwise; 7 mirrored along the
// other diagonal; 8 to be turned a quarter anticlockwise.
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/PixelRect.h"

namespace orlenta {

inline bool ValidOrientation(int orientation) { return orientation >= 1 && orientation <= 8; }
// 5 to 8 swap width and height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Bitmap as the photographer saw it through the camera; a value outside 1
// to 8 leaves it as stored.
void TurnUpright(Bitmap32& bitmap, int orientation);

// Rect of a stored Width x Height picture, where TurnUpright puts it.
PixelRect UprightRect(const PixelRect& rect, int orientation, int width, int height);

}  // namespace orlenta
