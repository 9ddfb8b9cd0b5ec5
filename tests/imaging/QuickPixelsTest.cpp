// TQuickPixels: where each depth keeps a pixel and how it reads and writes it,
// the layouts it accepts, the palette with its one-entry cache, and how it
// follows (or does not follow) a bitmap that changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/pixels/UQPixels.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using Bytes = std::vector<uint8_t>;

int BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Bits15:
        case PixelFormat::Bits16: return 2;
        case PixelFormat::Bits24: return 3;
        default: return 4;
    }
}

// Pixel 1 of the top row: its bytes, with its neighbours' bytes around it.
Bytes PixelBytes(const Dib& dib, PixelFormat format) {
    const int size = BytesPerPixel(format);
    return Bytes(dib.ScanLine(0) + size, dib.ScanLine(0) + 2 * size);
}

TEST(QuickPixelsTest, ReadsEachDirectColourLayout) {
    struct Case {
        PixelFormat format;
        Bytes bytes;
        uint32_t colour;
    };
    const Case cases[] = {
        {PixelFormat::Bits24, {0x10, 0x20, 0x30}, 0x00102030},
        {PixelFormat::Bits32, {0x10, 0x20, 0x30, 0xFF}, 0x00102030},
        {PixelFormat::Bits15, {0xFF, 0x7F}, 0x00FFFFFF},
        {PixelFormat::Bits15, {0xFF, 0xFF}, 0x00FFFFFF},  // bit 15 is not used
        {PixelFormat::Bits15, {0x01, 0x00}, 0x00080000},  // blue 1
        {PixelFormat::Bits15, {0x00, 0x40}, 0x00000084},  // red 16
        {PixelFormat::Bits15, {0x20, 0x00}, 0x00000800},  // green 1
        {PixelFormat::Bits16, {0x00, 0xF8}, 0x000000FF},
        {PixelFormat::Bits16, {0xE0, 0x07}, 0x0000FF00},
        {PixelFormat::Bits16, {0x20, 0x00}, 0x00000400},  // green 1 of 63
        {PixelFormat::Bits16, {0x1F, 0x00}, 0x00FF0000},
    };
    for (const Case& c : cases) {
        Dib dib(3, 2, c.format);
        const int size = BytesPerPixel(c.format);
        std::fill(dib.ScanLine(0), dib.ScanLine(0) + 3 * size, 0xEE);
        std::copy(c.bytes.begin(), c.bytes.end(), dib.ScanLine(0) + size);
        TQuickPixels pixels;
        pixels.Attach(dib);
        EXPECT_EQ(pixels.GetPixel(1, 0), c.colour) << "bytes " << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
}

TEST(QuickPixelsTest, WritesEachDirectColourLayout) {
    struct Case {
        PixelFormat format;
        uint32_t colour;
        Bytes bytes;
    };
    const Case cases[] = {
        {PixelFormat::Bits24, 0x00102030, {0x10, 0x20, 0x30}},
        {PixelFormat::Bits32, 0x00102030, {0x10, 0x20, 0x30, 0x00}},
        {PixelFormat::Bits15, 0x00FFFFFF, {0xFF, 0x7F}},
        {PixelFormat::Bits15, 0x000000FF, {0x00, 0x7C}},
        {PixelFormat::Bits15, 0x00070707, {0x00, 0x00}},  // below one step of 8
        {PixelFormat::Bits16, 0x00FFFFFF, {0xFF, 0xFF}},
        {PixelFormat::Bits16, 0x0000FF00, {0xE0, 0x07}},
        {PixelFormat::Bits16, 0x00000400, {0x20, 0x00}},
    };
    for (const Case& c : cases) {
        Dib dib(3, 2, c.format);
        const int size = BytesPerPixel(c.format);
        std::fill(dib.ScanLine(0), dib.ScanLine(0) + 3 * size, 0xEE);
        TQuickPixels pixels;
        pixels.Attach(dib);
        pixels.SetPixel(1, 0, c.colour);
        EXPECT_EQ(PixelBytes(dib, c.format), c.bytes) << std::hex << c.colour;
        // The neighbours keep their bytes.
        EXPECT_EQ(dib.ScanLine(0)[size - 1], 0xEE);
        EXPECT_EQ(dib.ScanLine(0)[2 * size], 0xEE);
    }
}

TEST(QuickPixelsTest, IndexModeReadsAndWritesBitsNibblesAndBytes) {
    TQuickPixels pixels;
    pixels.SetIndexMode(true);

    Dib bits(16, 2, PixelFormat::Bits1);
    bits.ScanLine(0)[0] = 0x80;
    bits.ScanLine(0)[1] = 0x01;
    pixels.Attach(bits);
    EXPECT_EQ(pixels.GetPixel(0, 0), 1u);
    for (int x = 1; x < 8; ++x) EXPECT_EQ(pixels.GetPixel(x, 0), 0u) << x;
    EXPECT_EQ(pixels.GetPixel(15, 0), 1u);
    pixels.SetPixel(7, 0, 1);
    pixels.SetPixel(0, 0, 0);
    pixels.SetPixel(3, 0, 200);  // any value but 0 sets the bit
    EXPECT_EQ(bits.ScanLine(0)[0], 0x11);

    Dib nibbles(4, 2, PixelFormat::Bits4);
    nibbles.ScanLine(0)[0] = 0xAB;
    pixels.Attach(nibbles);
    EXPECT_EQ(pixels.GetPixel(0, 0), 10u);
    EXPECT_EQ(pixels.GetPixel(1, 0), 11u);
    pixels.SetPixel(1, 0, 5);
    pixels.SetPixel(2, 0, 12);
    EXPECT_EQ(nibbles.ScanLine(0)[0], 0xA5);
    EXPECT_EQ(nibbles.ScanLine(0)[1], 0xC0);

    Dib bytes(4, 2, PixelFormat::Bits8);
    bytes.ScanLine(0)[2] = 0xC8;
    pixels.Attach(bytes);
    EXPECT_EQ(pixels.GetPixel(2, 0), 0xC8u);
    pixels.SetPixel(3, 0, 0x1234);
    EXPECT_EQ(bytes.ScanLine(0)[3], 0x34);
}

TEST(QuickPixelsTest, IndexModeCanBeSwitchedAfterAttaching) {
    Dib dib(4, 2, PixelFormat::Bits8);  // grey levels: index i is colour i, i, i
    dib.ScanLine(0)[1] = 0x40;
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.GetPixel(1, 0), 0x00404040u);
    pixels.SetIndexMode(true);
    EXPECT_EQ(pixels.GetPixel(1, 0), 0x40u);
    pixels.SetIndexMode(false);
    EXPECT_EQ(pixels.GetPixel(1, 0), 0x00404040u);
}

TEST(QuickPixelsTest, TopRowIsYZeroInABottomUpBitmap) {
    Dib dib(3, 4, PixelFormat::Bits24);
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.RowStride(), -dib.RowBytes());
    EXPECT_EQ(pixels.RowBase(), dib.ScanLine(0));
    EXPECT_EQ(pixels.RowBase(), dib.PixelMemory() + 3 * dib.RowBytes());
    dib.PixelMemory()[0] = 0x55;  // first in memory: the bottom row
    dib.ScanLine(0)[2] = 0x77;
    EXPECT_EQ(pixels.GetPixel(0, 3), 0x00550000u);
    EXPECT_EQ(pixels.GetPixel(0, 0), 0x00000077u);
    pixels.SetPixel(2, 1, 0x00ABCDEF);
    EXPECT_EQ(dib.ColourAt(2, 1), 0x00ABCDEFu);
}

TEST(QuickPixelsTest, DepthOfEachLayout) {
    struct Case {
        PixelFormat format;
        int bits;
        bool bitFields;
        uint32_t red, green, blue;
        int depth;
    };
    const Case cases[] = {
        {PixelFormat::Bits1, 0, false, 0, 0, 0, 1},
        {PixelFormat::Bits4, 0, false, 0, 0, 0, 4},
        {PixelFormat::Bits8, 0, false, 0, 0, 0, 8},
        {PixelFormat::Bits15, 0, false, 0, 0, 0, 15},
        {PixelFormat::Bits16, 0, false, 0, 0, 0, 16},
        {PixelFormat::Bits24, 0, false, 0, 0, 0, 24},
        {PixelFormat::Bits32, 0, false, 0, 0, 0, 32},
        {PixelFormat::Custom, 16, false, 0, 0, 0, 15},
        {PixelFormat::Custom, 16, true, 0xF800, 0x7E0, 0x1F, 16},
        {PixelFormat::Custom, 16, true, 0x7C00, 0x3E0, 0x1F, 15},
        {PixelFormat::Custom, 16, true, 0xF000, 0xF00, 0xF0, 0},
        {PixelFormat::Custom, 32, false, 0, 0, 0, 32},
        {PixelFormat::Custom, 32, true, 0xFF0000, 0xFF00, 0xFF, 32},
        {PixelFormat::Custom, 32, true, 0xFF, 0xFF00, 0xFF0000, 0},
        {PixelFormat::Custom, 24, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Dib dib(2, 2, c.format == PixelFormat::Custom ? PixelFormat::Bits24 : c.format);
        if (c.format == PixelFormat::Custom) dib.SetCustomFormat(c.bits, c.bitFields, c.red, c.green, c.blue);
        TQuickPixels pixels;
        if (c.depth == 0) {
            EXPECT_THROW(pixels.Attach(dib), AssertionError) << c.bits << " " << std::hex << c.red;
        } else {
            pixels.Attach(dib);
        }
        EXPECT_EQ(pixels.BitsPerPixel(), c.depth) << c.bits << " " << std::hex << c.red;
    }
}

TEST(QuickPixelsTest, MaskedThirtyTwoBitsReadsLikeThirtyTwoBits) {
    Dib dib(2, 2, PixelFormat::Bits24);
    dib.SetCustomFormat(32, true, 0xFF0000, 0xFF00, 0xFF);
    const uint8_t pixel[4] = {0x10, 0x20, 0x30, 0x99};
    std::copy(pixel, pixel + 4, dib.ScanLine(1) + 4);
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.GetPixel(1, 1), 0x00102030u);
}

TEST(QuickPixelsTest, DeviceDependentBitmapIsNotSupported) {
    Dib good(2, 2, PixelFormat::Bits1);
    Dib dib(2, 2, PixelFormat::Bits24);
    dib.SetDeviceDependent(true);
    TQuickPixels pixels;
    pixels.Attach(good);
    try {
        pixels.Attach(dib);
        ADD_FAILURE() << "attached a device-dependent bitmap";
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Bitmap format is not supported");
    }
    EXPECT_EQ(pixels.BitsPerPixel(), 0);
    EXPECT_EQ(pixels.Palette().Count, 2);  // the earlier palette stays
}

TEST(QuickPixelsTest, OneRowBitmapFailsAfterDepthAndPaletteAreSet) {
    Dib dib(5, 1, PixelFormat::Bits8);
    TQuickPixels pixels;
    EXPECT_THROW(pixels.Attach(dib), RangeError);
    EXPECT_EQ(pixels.BitsPerPixel(), 8);
    EXPECT_EQ(pixels.Palette().Count, 256);

    Dib empty(0, 0, PixelFormat::Bits24);
    EXPECT_THROW(pixels.Attach(empty), RangeError);
}

TEST(QuickPixelsTest, UseBeforeAttachingOrWithAnUnknownDepthIsRefused) {
    TQuickPixels pixels;
    EXPECT_THROW(pixels.GetPixel(0, 0), Error);
    EXPECT_THROW(pixels.SetPixel(0, 0, 1), Error);
    Dib dib(2, 2, PixelFormat::Bits24);
    pixels.Attach(dib);
    EXPECT_THROW(pixels.SetBitsPerPixel(7), RangeError);
    EXPECT_EQ(pixels.BitsPerPixel(), 24);
}

TEST(QuickPixelsTest, PaletteIsACopyOfTheColourTable) {
    Dib dib(2, 2, PixelFormat::Bits4);
    dib.ColourTable()[3] = RgbQuad{0x01, 0x02, 0x03, 0x44};  // blue, green, red, reserved
    dib.ScanLine(0)[0] = 0x30;
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.Palette().Version, 0x300);
    EXPECT_EQ(pixels.Palette().Count, 16);
    EXPECT_EQ(pixels.Palette().Entries[3], (PaletteEntry{0x03, 0x02, 0x01, 0}));
    EXPECT_EQ(pixels.Palette().Entries[15], (PaletteEntry{0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(pixels.GetPixel(0, 0), 0x00010203u);
    EXPECT_EQ(pixels.CachedColour(), 0x7FFFFFF);
}

TEST(QuickPixelsTest, ColourWritesStoreTheNearestEntry) {
    struct Case {
        PixelFormat format;
        uint32_t colour;
        int index;
    };
    const Case cases[] = {
        {PixelFormat::Bits1, 0x00FFFFFF, 1},    {PixelFormat::Bits1, 0x00303030, 0},
        {PixelFormat::Bits1, 0x00C0C0C0, 1},    {PixelFormat::Bits4, 0x000000FF, 9},  // red
        {PixelFormat::Bits4, 0x00C0C0C0, 7},                                          // silver
        {PixelFormat::Bits4, 0x00F0F0F0, 15},                                         // nearest to white
        {PixelFormat::Bits8, 0x00808080, 0x80}, {PixelFormat::Bits8, 0x00828180, 0x81},
    };
    for (const Case& c : cases) {
        Dib dib(4, 2, c.format);
        TQuickPixels pixels;
        pixels.Attach(dib);
        pixels.SetPixel(1, 1, c.colour);
        pixels.SetIndexMode(true);
        EXPECT_EQ(pixels.GetPixel(1, 1), uint32_t(c.index)) << std::hex << c.colour;
        EXPECT_EQ(pixels.GetPixel(0, 1), 0u);  // neighbours untouched
        EXPECT_EQ(pixels.GetPixel(2, 1), 0u);
    }
}

TEST(QuickPixelsTest, NearestColourCacheFollowsTheColourAndThePalette) {
    Dib reds(4, 2, PixelFormat::Bits8);
    Dib blues(4, 2, PixelFormat::Bits8);
    for (int i = 0; i < 256; ++i) {
        reds.ColourTable()[i] = RgbQuad{0, 0, uint8_t(i), 0};
        blues.ColourTable()[i] = RgbQuad{uint8_t(255 - i), 0, 0, 0};
    }
    reds.ColourTable()[200] = RgbQuad{0x30, 0x20, 0x10, 0};  // an exact match
    TQuickPixels pixels;
    pixels.Attach(reds);
    pixels.SetPixel(0, 0, 0x00302010);
    pixels.SetPixel(1, 0, 0x00302010);
    EXPECT_EQ(pixels.CachedColour(), 0x00302010);
    EXPECT_EQ(pixels.CachedIndex(), 200);
    pixels.SetPixel(2, 0, 0x00000040);
    pixels.SetPixel(3, 0, 0x00302010);
    EXPECT_EQ(Bytes(reds.ScanLine(0), reds.ScanLine(0) + 4), (Bytes{200, 200, 0x40, 200}));

    // A new palette must not answer from the old one's cache.
    pixels.Attach(blues);
    EXPECT_EQ(pixels.CachedColour(), 0x7FFFFFF);
    pixels.SetPixel(0, 0, 0x00302010);
    EXPECT_EQ(blues.ScanLine(0)[0], 255 - 0x30);
}

TEST(QuickPixelsTest, ShortColourTableIsNeverIndexedBeyondItsEnd) {
    Dib dib(2, 2, PixelFormat::Bits8);
    dib.ColourTable() = {RgbQuad{0, 0, 255, 0}, RgbQuad{0, 255, 0, 0}};
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.Palette().Count, 256);
    pixels.SetPixel(0, 0, 0x00000000);  // black: no entry is black
    EXPECT_LT(dib.ScanLine(0)[0], 2);
    EXPECT_EQ(pixels.Palette().Entries[2], PaletteEntry{});
}

TEST(QuickPixelsTest, ReadsTheBlurredPixelsWithoutAttachingAgain) {
    Dib dib(9, 9, PixelFormat::Bits24);
    std::fill(dib.ScanLine(4) + 12, dib.ScanLine(4) + 15, 255);
    TQuickPixels pixels;
    pixels.Attach(dib);
    EXPECT_EQ(pixels.GetPixel(4, 4), 0x00FFFFFFu);
    GBlur(dib, 1.0);
    EXPECT_EQ(pixels.RowBase(), dib.ScanLine(0));
    EXPECT_EQ(pixels.GetPixel(4, 4), 0x00292929u);  // 41
    EXPECT_EQ(pixels.GetPixel(2, 3), 0x00030303u);
    EXPECT_EQ(pixels.GetPixel(6, 4), 0x00050505u);
}

TEST(QuickPixelsTest, TrackedBitmapIsFollowedThroughResizeAndFormatChange) {
    Dib dib(4, 4, PixelFormat::Bits24);
    int otherHandlerCalls = 0;
    dib.OnChange = [&] { ++otherHandlerCalls; };
    TQuickPixels pixels;
    pixels.SetTrackChanges(true);
    pixels.Attach(dib);

    dib.SetSize(6, 5);
    EXPECT_EQ(pixels.Width(), 6);
    EXPECT_EQ(pixels.Height(), 5);
    EXPECT_EQ(pixels.RowBase(), dib.ScanLine(0));
    dib.ScanLine(4)[15] = 0x42;
    EXPECT_EQ(pixels.GetPixel(5, 4), 0x00420000u);

    dib.SetPixelFormat(PixelFormat::Bits32);
    EXPECT_EQ(pixels.BitsPerPixel(), 32);
    EXPECT_EQ(pixels.GetPixel(5, 4), 0x00420000u);
    EXPECT_EQ(otherHandlerCalls, 0);  // the accessor's handler replaced it
}

TEST(QuickPixelsTest, TrackedBitmapFollowsACustomLayoutOfTheSameSize) {
    Dib dib(4, 4, PixelFormat::Bits24);
    dib.SetCustomFormat(16, true, 0xF800, 0x7E0, 0x1F);
    TQuickPixels pixels;
    pixels.SetTrackChanges(true);
    pixels.Attach(dib);
    ASSERT_EQ(pixels.BitsPerPixel(), 16);
    dib.SetCustomFormat(16, true, 0x7C00, 0x3E0, 0x1F);
    EXPECT_EQ(pixels.BitsPerPixel(), 15);
    dib.ScanLine(3)[0] = 0x00, dib.ScanLine(3)[1] = 0x40;  // red 16 of 31
    EXPECT_EQ(pixels.GetPixel(0, 3), 0x00000084u);
}

TEST(QuickPixelsTest, UntrackedBitmapKeepsTheOldAddresses) {
    Dib dib(4, 4, PixelFormat::Bits24);
    TQuickPixels pixels;
    pixels.Attach(dib);
    uint8_t* const oldBase = pixels.RowBase();
    dib.SetSize(6, 5);
    EXPECT_EQ(pixels.Width(), 4);
    EXPECT_EQ(pixels.RowBase(), oldBase);
    pixels.Attach(dib);
    EXPECT_EQ(pixels.RowBase(), dib.ScanLine(0));
}

TEST(QuickPixelsTest, TrackedBitmapThatCannotBeAttachedStillChangesAndRefusesAccess) {
    Dib dib(4, 4, PixelFormat::Bits24);
    TQuickPixels pixels;
    pixels.SetTrackChanges(true);
    pixels.Attach(dib);

    EXPECT_NO_THROW(dib.SetSize(4, 1));
    EXPECT_EQ(dib.Height(), 1);
    EXPECT_THROW(pixels.GetPixel(0, 0), Error);

    dib.SetSize(3, 3);
    dib.ScanLine(2)[0] = 9;
    EXPECT_EQ(pixels.GetPixel(0, 2), 0x00090000u);

    // A picture assigned into the bitmap passes through 0 x 0 on its way.
    Bitmap32 source(5, 2);
    source.SetPixel(4, 1, 0xFF102030);
    EXPECT_NO_THROW(dib.AssignFrom(source));
    EXPECT_EQ(pixels.BitsPerPixel(), 32);
    EXPECT_EQ(pixels.GetPixel(4, 1), 0x00302010u);
}

TEST(QuickPixelsTest, BitmapOutlivingATrackingAccessorChangesSafely) {
    Dib dib(4, 4, PixelFormat::Bits24);
    {
        TQuickPixels pixels;
        pixels.SetTrackChanges(true);
        pixels.Attach(dib);
    }
    EXPECT_NO_THROW(dib.SetSize(8, 8));
    EXPECT_EQ(dib.Width(), 8);
}

}  // namespace
}  // namespace orlenta
