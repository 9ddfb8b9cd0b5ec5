// Icon files are directories of PNG or BMP pictures: small ones load with
// their pixels whatever the directory says (the hidden huge ones are in
// HugeHeaderTest), and a Truevision picture, which begins like an empty icon
// directory, is not taken for one.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::EncodeWith;
using test::IconFile;

class IconFiles : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }

    // Loads Bytes as Name and expects exactly Picture.
    void ExpectLoads(const std::string& name, const std::string& bytes, const QImage& picture) {
        folder_.Write(name, bytes);
        Bitmap32 dest;
        std::string failure;
        LoadPicture32(folder_.File(name), dest, failure);
        EXPECT_EQ(failure, "");
        ASSERT_EQ(dest.Width(), picture.width());
        ASSERT_EQ(dest.Height(), picture.height());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(dest.Pixel(x, y), picture.pixel(x, y)) << x << ", " << y;
    }

    test::TempFolder folder_;
};

TEST_F(IconFiles, SmallIconsAndCursorsLoadWithTheirPixels) {
    const QImage small = test::FewColourPicture(24, 20);
    const QImage other = test::FewColourPicture(7, 9);
    struct Case {
        const char* label;
        const char* name;
        std::string bytes;
    } cases[] = {
        {"icon of a BMP (Qt's own)", "bmp.ico", EncodeWith(small, "ICO")},
        {"icon of a PNG", "png.ico", IconFile(1, {EncodeWith(small, "PNG")})},
        {"cursor of a PNG", "png.cur", IconFile(2, {EncodeWith(small, "PNG")})},
        // The directory says 256 x 256 (0); the picture inside decides.
        {"PNG larger than its entry says", "sized.ico", IconFile(1, {EncodeWith(small, "PNG")}, 0)},
        {"two PNGs: the first one is shown", "two.ico",
         IconFile(1, {EncodeWith(small, "PNG"), EncodeWith(other, "PNG")})},
        {"icon named .jpg", "icon.jpg", IconFile(1, {EncodeWith(small, "PNG")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectLoads(c.name, c.bytes, small);
    }
}

TEST_F(IconFiles, ATruevisionPictureIsNotTakenForAnEmptyIcon) {
    // 00 00 02 00: no identification, no colour map, true colour; to Qt's
    // icon reader, a cursor directory of no entries.
    const QImage picture = test::FewColourPicture(30, 20);
    for (const char* name : {"picture.tga", "picture.jpg"}) {
        SCOPED_TRACE(name);
        ExpectLoads(name, test::EncodeTga(picture), picture);
    }
}

}  // namespace
}  // namespace orlenta
