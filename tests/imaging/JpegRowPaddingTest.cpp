// The padding that makes every bitmap row a whole number of 4-byte words.
#include <gtest/gtest.h>

#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JpegLibrary.h"

namespace orlenta {
namespace {

TEST(JpegRowPaddingTest, Table) {
    struct Case {
        uint32_t width, channels, padding;
    };
    const Case cases[] = {
        {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 3, 0}, {5, 3, 1},     {1, 1, 3},     {2, 1, 2},     {3, 1, 1},
        {4, 1, 0}, {5, 1, 3}, {0, 3, 0}, {0, 1, 0}, {65500, 3, 0}, {65501, 3, 1}, {65499, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegRowPadding(c.width, c.channels), c.padding) << c.width << " x " << c.channels;
}

TEST(JpegRowPaddingTest, AgreesWithTheBitmapRows) {
    for (int width = 1; width <= 9; ++width) {
        EXPECT_EQ(Dib(width, 1, PixelFormat::Bits24).RowBytes(), width * 3 + int(JpegRowPadding(width, 3)));
        EXPECT_EQ(Dib(width, 1, PixelFormat::Bits8).RowBytes(), width + int(JpegRowPadding(width, 1)));
    }
}

}  // namespace
}  // namespace orlenta
