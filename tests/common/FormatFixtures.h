#pragma once
// Files of the formats the loader reads beside Qt's, made on the spot:
// through GraphicsMagick's own writers where it has one, byte by byte
// otherwise. Each holds the 4 x 3 picture of kPicture (or its grey or
// palette form), whose pixels the tests expect back as written here.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace orlenta::test {

// Row by row, 0xAARRGGBB.
inline constexpr uint32_t kPicture[3][4] = {
    {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
    {0xFF000000, 0xFF808080, 0xFFFFFF00, 0xFF00FFFF},
    {0xFFFF00FF, 0xFF123456, 0xFF654321, 0xFFC0C0C0},
};
// Grey levels of the grey and palette forms, row by row.
inline constexpr uint8_t kGreyPicture[3][4] = {
    {0x00, 0x40, 0x80, 0xFF},
    {0x10, 0x20, 0x30, 0xC0},
    {0x01, 0xFE, 0x77, 0x88},
};

QImage PictureImage();  // kPicture as a QImage

// The picture through GraphicsMagick's writer for Coder ("PCX", "SGI",
// "PSD", "PCD"...).
std::string MagickEncode(const QImage& picture, const char* coder);

// Truevision files of kPicture in the given form. Type: 1, 2, 3, 9, 10 or
// 11 (grey types hold kGreyPicture, mapped ones index a map holding
// kPicture's colours); Depth: 8 for mapped and grey, 15, 16, 24 or 32 for
// true colour; Descriptor: the header's last byte (alpha bits, 0x10 right
// to left, 0x20 top row first).
std::string TargaFile(uint8_t type, uint8_t depth, uint8_t descriptor, bool footer);

// A Photoshop document of kPicture: RGB, 8 bits, PackBits rows.
std::string PhotoshopFile();
// A DOS EPS binary header, a line of PostScript and Preview as its TIFF.
std::string EpsWithTiff(const std::string& preview);
// A text EPS whose preview section holds kGreyPicture at 8 bits (EPSI:
// 0 is white, 255 black), or no preview at all.
std::string EpsWithBitmap(bool withPreview = true);
// Paint Shop Pro files. Version 3 (Paint Shop Pro 5): one 24-bit layer
// of kPicture, run-length encoded. Version 4: a grey picture, deflated, of
// two layers: kGreyPicture below, and over it a 2 x 1 layer at (1, 1) of
// level 0xEE whose transparency mask hides its right pixel. Version 5: a
// full-size 24-bit composite of kPicture, stored plain, beside a layer of
// another colour that the composite must win over.
std::string PaintShopProFile(int major);
// An Alias/Wavefront picture of kPicture (run-length encoded, 8 bits);
// Turned: 3 wide and 4 tall, pixel (x, y) of kPicture's (y, x).
std::string AliasWavefrontFile(bool turned = false);
// A Dr. Halo picture of kGreyPicture (no palette file: grey levels).
std::string DrHaloFile();
// An Animator picture of kGreyPicture's levels through a 6-bit palette in
// which entry i is (i/4, i/4, 63 - i/4).
std::string AutodeskFile(uint16_t width = 4, uint16_t height = 3);

// One file of each form of those formats: Label says which form, Extension
// is the name's ending the loader knows it by. Each holds kPicture (or its
// grey form), Photo-CD at 768 x 512, the one size its base image has.
struct FormatSample {
    const char* label;
    const char* extension;
    std::string bytes;
};
std::vector<FormatSample> OwnFormatSamples();

}  // namespace orlenta::test
