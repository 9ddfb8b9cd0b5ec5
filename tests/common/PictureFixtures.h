#pragma once
// Picture files of the formats Qt cannot write (GIF, TGA, RLE-compressed
// BMP) and icon files of any content, made on the spot for tests of the
// generic loader.
//
//   QImage picture = FewColourPicture(64, 48);
//   folder.Write("a.gif", EncodeGif(picture));
//   folder.Write("i.ico", IconFile(1, {EncodeWith(small, "PNG")}));
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"

namespace orlenta::test {

// True when both hold the same size and every pixel alike (alpha included).
bool SamePixels(const Bitmap32& a, const Bitmap32& b);
bool SamePixels(const Bitmap32& a, const QImage& b);

// An opaque picture of stripes and blocks in 12 colours, so that every
// palette format holds it exactly.
QImage FewColourPicture(int width, int height);

// Picture in Qt's own encoder for Format ("PNG", "BMP", "TIFF", ...).
std::string EncodeWith(const QImage& picture, const char* format);

// A GIF of Picture (at most 256 colours) whose codes are written uncompressed.
std::string EncodeGif(const QImage& picture);
// An uncompressed 24-bit Truevision 2.0 file (top row first, with footer).
std::string EncodeTga(const QImage& picture);
// An 8-bit BMP of Picture (at most 256 colours) in run-length encoding.
std::string EncodeRle8Bmp(const QImage& picture);

// An icon directory of Type (1 icon, 2 cursor) holding Pictures (PNG or BMP
// data) one after the other; each entry states Side x Side.
std::string IconFile(uint16_t type, const std::vector<std::string>& pictures, uint8_t side = 16);

}  // namespace orlenta::test
