// The EXIF orientation: read from a JPEG's EXIF block (made here byte by
// byte), damaged blocks as warnings, and the eight ways of turning a picture
// upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/load/ExifOrientation.h"

namespace orlenta {
namespace {

// The stored picture   1 2 3   (3 x 2)
//                      4 5 6
Bitmap32 Stored() {
    Bitmap32 bitmap(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bitmap.SetPixel(x, y, static_cast<uint32_t>(1 + x + 3 * y));
    return bitmap;
}

std::vector<std::vector<uint32_t>> Rows(const Bitmap32& bitmap) {
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) rows[static_cast<size_t>(y)].push_back(bitmap.Pixel(x, y));
    return rows;
}

TEST(Orientation, EachOfTheEightTurnsThePictureAsTheCameraWasHeld) {
    using R = std::vector<std::vector<uint32_t>>;
    const struct {
        int orientation;
        R upright;
    } cases[] = {
        {1, R{{1, 2, 3}, {4, 5, 6}}},   {2, R{{3, 2, 1}, {6, 5, 4}}},  // mirrored left to right
        {3, R{{6, 5, 4}, {3, 2, 1}}},                                  // half a turn
        {4, R{{4, 5, 6}, {1, 2, 3}}},                                  // mirrored top to bottom
        {5, R{{1, 4}, {2, 5}, {3, 6}}},                                // along the main diagonal
        {6, R{{4, 1}, {5, 2}, {6, 3}}},                                // a quarter clockwise
        {7, R{{6, 3}, {5, 2}, {4, 1}}},                                // along the other diagonal
        {8, R{{3, 6}, {2, 5}, {1, 4}}},                                // a quarter anticlockwise
        {0, R{{1, 2, 3}, {4, 5, 6}}},                                  // not a value: as stored
        {9, R{{1, 2, 3}, {4, 5, 6}}},
    };
    for (const auto& c : cases) {
        Bitmap32 bitmap = Stored();
        TurnUpright(bitmap, c.orientation);
        EXPECT_EQ(Rows(bitmap), c.upright) << c.orientation;
    }
}

// The rectangle over the stored pixels 2 and 3 (x 1, y 0, 2 x 1) goes where
// the eight turns above put those two pixels.
TEST(Orientation, ARectangleGoesWhereItsPixelsGo) {
    const PixelRect stored{1, 0, 2, 1};
    const PixelRect upright[] = {{1, 0, 2, 1}, {0, 0, 2, 1}, {0, 1, 2, 1}, {1, 1, 2, 1},
                                 {0, 1, 1, 2}, {1, 1, 1, 2}, {1, 0, 1, 2}, {0, 0, 1, 2}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const PixelRect r = UprightRect(stored, orientation, 3, 2);
        EXPECT_EQ(r, upright[orientation - 1]) << orientation;
        // Cross-check with the turned picture: the rectangle holds 2 and 3.
        Bitmap32 bitmap = Stored();
        TurnUpright(bitmap, orientation);
        std::vector<uint32_t> inside;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) inside.push_back(bitmap.Pixel(x, y));
        std::sort(inside.begin(), inside.end());
        EXPECT_EQ(inside, (std::vector<uint32_t>{2, 3})) << orientation;
    }
}

TEST(Orientation, AnEmptyBitmapStaysEmpty) {
    Bitmap32 bitmap;
    TurnUpright(bitmap, 6);
    EXPECT_TRUE(bitmap.Empty());
}

class ExifOrientationTest : public ::testing::Test {
protected:
    OrientationRead Read(const std::string& bytes) {
        test::WriteWholeFile(folder.File("p.jpg"), bytes);
        return ReadExifOrientation(folder.File("p.jpg"));
    }
    const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(16, 8));
    test::TempFolder folder;
};

TEST_F(ExifOrientationTest, EveryValueInEitherByteOrder) {
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const bool bigEndian : {false, true}) {
            const OrientationRead read =
                Read(test::WithExifBlock(jpeg, test::ExifOrientationBlock(orientation, bigEndian)));
            EXPECT_EQ(read.orientation, orientation) << bigEndian;
            EXPECT_EQ(read.warning, "") << orientation;
        }
}

TEST_F(ExifOrientationTest, WithoutAnExifBlockThePictureIsUpright) {
    const OrientationRead plain = Read(jpeg);
    EXPECT_EQ(plain.orientation, 1);
    EXPECT_EQ(plain.warning, "");
    // An XMP packet in an APP1 segment of its own comes first: passed over.
    const std::string xmpHeader = "http://ns.adobe.com/xap/1.0/";
    std::string xmp = "\xFF\xE1";
    xmp += static_cast<char>(0);
    xmp += static_cast<char>(2 + xmpHeader.size() + 1 + 4);
    xmp += xmpHeader + std::string(1, '\0') + "<x/>";
    const std::string both =
        jpeg.substr(0, 2) + xmp + test::WithExifBlock(jpeg, test::ExifOrientationBlock(8)).substr(2);
    EXPECT_EQ(Read(both).orientation, 8);
    // Not a JPEG, an empty file, a missing one: nothing to say here (the
    // picture's reading tells what is wrong with them).
    EXPECT_EQ(Read("not a picture at all").orientation, 1);
    EXPECT_EQ(Read("").warning, "");
    EXPECT_EQ(ReadExifOrientation(folder.File("missing.jpg")).orientation, 1);
}

TEST_F(ExifOrientationTest, ADamagedBlockIsAWarningAndTheFileIsUpright) {
    struct Case {
        const char* what;
        std::string block;
    };
    std::string outside = test::ExifOrientationBlock(6);
    outside[4] = '\x70';  // the first directory far beyond the block
    const Case cases[] = {
        {"a value that is no orientation", test::ExifOrientationBlock(9)},
        {"value 0", test::ExifOrientationBlock(0)},
        {"the directory outside the block", outside},
        {"no TIFF header", std::string("XX\x2A\x00\x08\x00\x00\x00", 8)},
    };
    for (const Case& c : cases) {
        const OrientationRead read = Read(test::WithExifBlock(jpeg, c.block));
        EXPECT_EQ(read.orientation, 1) << c.what;
        EXPECT_NE(read.warning, "") << c.what;
    }
    // Cut short inside the EXIF segment: no block, nothing read, upright.
    const std::string tagged = test::WithExifBlock(jpeg, test::ExifOrientationBlock(6));
    EXPECT_EQ(Read(tagged.substr(0, 20)).orientation, 1);
}

}  // namespace
}  // namespace orlenta
