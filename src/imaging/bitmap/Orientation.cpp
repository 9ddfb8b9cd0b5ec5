#include "imaging/bitmap/Orientation.h"

namespace orlenta {

namespace {

// The stored pixel that lands at (X, Y) of the upright picture, for a
// stored picture of Width x Height.
struct StoredPlace {
    int x;
    int y;
};

StoredPlace PlaceOf(int orientation, int x, int y, int width, int height) {
    switch (orientation) {
        case 2: return {width - 1 - x, y};
        case 3: return {width - 1 - x, height - 1 - y};
        case 4: return {x, height - 1 - y};
        case 5: return {y, x};
        case 6: return {y, height - 1 - x};
        case 7: return {width - 1 - y, height - 1 - x};
        case 8: return {width - 1 - y, x};
        default: return {x, y};
    }
}

}  // namespace

void TurnUpright(Bitmap32& bitmap, int orientation) {
    if (!ValidOrientation(orientation) || orientation == 1 || bitmap.Empty()) return;
    const int width = bitmap.Width(), height = bitmap.Height();
    const int uprightWidth = SwapsSides(orientation) ? height : width;
    const int uprightHeight = SwapsSides(orientation) ? width : height;
    Bitmap32 upright(uprightWidth, uprightHeight);
    upright.Resampler = bitmap.Resampler;
    // Only the work picture, the map and the thumbnail are turned, at most
    // 1200 x 900: a pixel at a time costs about a millisecond.
    for (int y = 0; y < uprightHeight; ++y) {
        uint32_t* row = upright.ScanLine(y);
        for (int x = 0; x < uprightWidth; ++x) {
            const StoredPlace from = PlaceOf(orientation, x, y, width, height);
            row[x] = bitmap.Pixel(from.x, from.y);
        }
    }
    bitmap = std::move(upright);
}

PixelRect UprightRect(const PixelRect& r, int orientation, int width, int height) {
    const int right = width - r.x - r.width, bottom = height - r.y - r.height;
    switch (orientation) {
        case 2: return {right, r.y, r.width, r.height};
        case 3: return {right, bottom, r.width, r.height};
        case 4: return {r.x, bottom, r.width, r.height};
        case 5: return {r.y, r.x, r.height, r.width};
        case 6: return {bottom, r.x, r.height, r.width};
        case 7: return {bottom, right, r.height, r.width};
        case 8: return {r.y, right, r.height, r.width};
        default: return r;
    }
}

}  // namespace orlenta
