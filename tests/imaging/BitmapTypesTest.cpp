// The two bitmap types: size semantics, row order and padding, and the
// conversions between formats that the pipeline relies on.
#include <gtest/gtest.h>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

TEST(Bitmap32Test, ResizeDiscardsThePictureButTheSameSizeKeepsIt) {
    Bitmap32 bitmap(3, 2);
    bitmap.Clear(0xFF123456);
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.Pixel(2, 1), 0xFF123456u);
    bitmap.SetSize(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0u);
}

TEST(Bitmap32Test, SizeLimits) {
    Bitmap32 bitmap;
    EXPECT_THROW(bitmap.SetSize(-1, 5), RangeError);
    EXPECT_THROW(bitmap.SetSize(65000, 65000), PictureTooLargeError);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap32Test, FillRectExcludesRightAndBottomEdges) {
    Bitmap32 bitmap(4, 4);
    bitmap.FillRect(1, 1, 3, 3, 0xFFFF0000);
    int painted = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) painted += bitmap.Pixel(x, y) == 0xFFFF0000u;
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(bitmap.Pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(bitmap.Pixel(3, 3), 0u);
    EXPECT_THROW(bitmap.FillRect(3, 3, 5, 5, 1), RangeError);
    bitmap.FillRectClipped(3, 3, 9, 9, 0x7FFFFFFF);
    EXPECT_EQ(bitmap.Pixel(3, 3), 0x7FFFFFFFu);
}

TEST(DibTest, RowsArePaddedAndStoredBottomUp) {
    struct Case {
        PixelFormat format;
        int width;
        int rowBytes;
    };
    for (const Case& c :
         {Case{PixelFormat::Bits24, 1, 4}, Case{PixelFormat::Bits24, 4, 12}, Case{PixelFormat::Bits24, 5, 16},
          Case{PixelFormat::Bits8, 5, 8}, Case{PixelFormat::Bits1, 33, 8}, Case{PixelFormat::Bits4, 9, 8},
          Case{PixelFormat::Bits16, 3, 8}, Case{PixelFormat::Bits32, 3, 12}}) {
        Dib dib(c.width, 3, c.format);
        EXPECT_EQ(dib.RowBytes(), c.rowBytes) << c.width;
        // Row 0 is the top of the picture and the last row in memory.
        EXPECT_EQ(dib.ScanLine(0), dib.PixelMemory() + 2 * c.rowBytes);
        EXPECT_EQ(dib.ScanLine(2), dib.PixelMemory());
    }
    Dib dib(2, 2, PixelFormat::Bits24);
    EXPECT_THROW(dib.ScanLine(2), RangeError);
    EXPECT_THROW(dib.ScanLine(-1), RangeError);
}

TEST(DibTest, ChangeNotificationFiresOnSizeAndFormat) {
    Dib dib(2, 2, PixelFormat::Bits24);
    int changes = 0;
    dib.OnChange = [&] { ++changes; };
    dib.SetSize(2, 2);
    EXPECT_EQ(changes, 0);
    dib.SetSize(3, 2);
    dib.SetPixelFormat(PixelFormat::Bits32);
    EXPECT_EQ(changes, 2);
}

TEST(DibTest, Copy32To24KeepsColoursAndDropsAlpha) {
    Bitmap32 source(3, 2);
    source.SetPixel(0, 0, 0x80102030);
    source.SetPixel(2, 1, 0xFFFFFFFF);
    Dib dib;
    dib.AssignFrom(source);
    ASSERT_EQ(dib.Format(), PixelFormat::Bits32);
    dib.SetPixelFormat(PixelFormat::Bits24);
    const uint8_t* top = dib.ScanLine(0);
    EXPECT_EQ(top[0], 0x30);  // blue, green, red in memory
    EXPECT_EQ(top[1], 0x20);
    EXPECT_EQ(top[2], 0x10);
    EXPECT_EQ(dib.ColourAt(0, 0), 0x00302010u);  // colour values are 0x00BBGGRR

    Bitmap32 back;
    dib.CopyTo(back);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Pixel(0, 0), 0xFF102030u);  // opaque again
    EXPECT_EQ(back.Pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(back.Pixel(1, 0), 0xFF000000u);
}

TEST(DibTest, CopyToKeepsTheFourthByteOnlyWhenAsked) {
    Bitmap32 source(1, 1);
    source.SetPixel(0, 0, 0x40AABBCC);
    Dib dib;
    dib.AssignFrom(source);
    Bitmap32 opaque, withAlpha;
    dib.CopyTo(opaque);
    dib.CopyTo(withAlpha, true);
    EXPECT_EQ(opaque.Pixel(0, 0), 0xFFAABBCCu);
    EXPECT_EQ(withAlpha.Pixel(0, 0), 0x40AABBCCu);
}

TEST(DibTest, GreyEightBitGoesThroughItsColourTable) {
    Dib dib(2, 1, PixelFormat::Bits8);
    dib.ScanLine(0)[0] = 7;
    dib.ScanLine(0)[1] = 200;
    Bitmap32 grey;
    dib.CopyTo(grey);
    EXPECT_EQ(grey.Pixel(0, 0), 0xFF070707u);
    EXPECT_EQ(grey.Pixel(1, 0), 0xFFC8C8C8u);

    dib.ColourTable()[7] = RgbQuad{0x01, 0x02, 0x03, 0};
    dib.CopyTo(grey);
    EXPECT_EQ(grey.Pixel(0, 0), 0xFF030201u);
    dib.SetPixelFormat(PixelFormat::Bits24);
    EXPECT_EQ(dib.ColourAt(0, 0), 0x00010203u);
    EXPECT_EQ(dib.ColourAt(1, 0), 0x00C8C8C8u);
}

TEST(DibTest, ConvertingToFewerColoursPicksTheNearestEntry) {
    Dib dib(2, 1, PixelFormat::Bits24);
    uint8_t* row = dib.ScanLine(0);
    row[0] = 250, row[1] = 250, row[2] = 250;  // near white
    row[3] = 5, row[4] = 5, row[5] = 5;        // near black
    dib.SetPixelFormat(PixelFormat::Bits1);
    EXPECT_EQ(dib.ScanLine(0)[0] & 0xC0, 0x80);
    EXPECT_EQ(dib.ColourAt(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(dib.ColourAt(1, 0), 0u);
}

}  // namespace
}  // namespace orlenta
