#pragma once
// Small pictures and cells made on the spot for the analysis tests.
#include <cstdint>
#include <memory>

#include "batch/PictSt.h"
#include "imaging/bitmap/Bitmap32.h"

namespace orlenta::test {

// A cell from its bytes in table order: d0 .. d8, then B, G, R.
inline CellSample MakeCell(const uint8_t (&d)[9], uint8_t b, uint8_t g, uint8_t r) {
    CellSample cell;
    for (int k = 0; k < 9; ++k) cell.dRGB[k] = d[k];
    cell.B = b;
    cell.G = g;
    cell.R = r;
    return cell;
}

// A picture of Width x Height pixels of one 0xAARRGGBB colour as the source.
inline void SetSource(TSharpPic& picture, int width, int height, uint32_t colour = 0xFF000000u) {
    picture.SourceBitmap = std::make_unique<Bitmap32>(width, height);
    picture.SourceBitmap->Clear(colour);
}

// Repeatable noise: every pixel opaque, the channels independent.
inline void FillNoise(Bitmap32& bitmap, uint32_t seed) {
    uint32_t state = seed;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            bitmap.SetPixel(x, y, 0xFF000000u | (state >> 8));
        }
}

}  // namespace orlenta::test
