#pragma once
// The device-independent bitmap: 1, 4, 8, 15, 16, 24 or 32 bits per pixel or
// a custom bit-field layout, rows padded to multiples of 4 bytes and stored
// bottom-up (the first row in memory is the bottom row of the picture), a
// colour table for 8 bits or less, and a change notification. The blur, the
// pixel accessor and the JPEG codec work on it.
//
// Pixel bytes in memory: 24 bits blue, green, red; 32 bits blue, green, red,
// fourth byte. Colour values exchanged with it are 0x00BBGGRR (red in the low
// byte), the opposite order of a Bitmap32 pixel.
#include <cstdint>
#include <functional>
#include <vector>

#include "util/ZeroedBuffer.h"

namespace orlenta {

class Bitmap32;

enum class PixelFormat { Device, Bits1, Bits4, Bits8, Bits15, Bits16, Bits24, Bits32, Custom };

// One colour-table entry, in the order of its bytes in a bitmap file.
struct RgbQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// What the system tells of a bitmap section: depth and colour masks.
struct SectionDescription {
    int bitsPerPixel = 0;
    bool bitFields = false;  // false: uncompressed (BI_RGB); true: colour masks
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    uint8_t* bits = nullptr;  // first byte of the pixel memory
    int width = 0, height = 0;
};

class Dib {
public:
    Dib() = default;
    Dib(int width, int height, PixelFormat format);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // A change of size discards the picture (new pixels are 0); the same size
    // keeps it. Fires the change notification when anything changed.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    PixelFormat Format() const { return format_; }
    // Converts the pixels to Format (through the colour table for 8 bits or
    // less; a new colour table for such a format is the default one: black
    // and white, the 16 VGA colours, or 256 grey levels). Custom and Device
    // cannot be chosen here.
    void SetPixelFormat(PixelFormat format);
    // A bit-field layout of 16 or 32 bits (Format() becomes Custom). With
    // bitFields false the layout is the plain uncompressed one of that depth.
    // The pixels are discarded.
    void SetCustomFormat(int bitsPerPixel, bool bitFields, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    // A device-dependent bitmap has no section; the blur and the pixel
    // accessor refuse it. Only tests make one.
    void SetDeviceDependent(bool deviceDependent);
    bool IsDeviceIndependent() const { return !deviceDependent_; }

    int BitsPerPixel() const;  // of the memory layout: 1, 4, 8, 16, 24 or 32
    int RowBytes() const;      // padded to a multiple of 4
    // False for a device-dependent bitmap.
    bool GetSection(SectionDescription& section);

    // Row Y of the picture, Y = 0 the top row. Throws RangeError outside
    // 0 .. Height - 1 ("Scan line index out of range").
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    uint8_t* PixelMemory() { return bits_.data(); }
    const uint8_t* PixelMemory() const { return bits_.data(); }

    std::vector<RgbQuad>& ColourTable() { return colours_; }
    const std::vector<RgbQuad>& ColourTable() const { return colours_; }

    std::function<void()> OnChange;
    void Changed() {
        if (OnChange) OnChange();
    }

    // Becomes a 32-bit bitmap of Source's size and pixels (alpha in the
    // fourth byte).
    void AssignFrom(const Bitmap32& source);
    // Dest takes this bitmap's size and its pixels converted to 32 bits (an
    // 8-bit or smaller one through its colour table). The alpha byte is 255,
    // or, when keepAlpha32 is set and this bitmap has 32 bits, its fourth byte.
    void CopyTo(Bitmap32& dest, bool keepAlpha32 = false) const;

    // The pixel at (x, y) as a colour value 0x00BBGGRR, whatever the format.
    uint32_t ColourAt(int x, int y) const;

private:
    void Allocate();
    void CopyRowsTo(Bitmap32& dest, bool keepAlpha32, int first, int last) const;
    void SetColourValue(int x, int y, uint32_t colour);

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bits24;
    int customBits_ = 0;
    bool bitFields_ = false;
    uint32_t masks_[3] = {0, 0, 0};
    bool deviceDependent_ = false;
    ZeroedBuffer<uint8_t> bits_;
    std::vector<RgbQuad> colours_;
};

// The default colour table of a depth of 8 bits or less.
std::vector<RgbQuad> DefaultColourTable(int bitsPerPixel);

}  // namespace orlenta
