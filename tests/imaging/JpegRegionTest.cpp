// A JPEG region decoded on its own (cropped columns, skipped rows, the rest
// left undecoded) gives byte for byte the pixels of the whole picture read,
// turned upright and cut: over every way of sampling the chroma, sequential
// and progressive files, odd sizes, each orientation, and rectangles at the
// corners, in the middle, across block edges and down to one pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/region/JpegRegion.h"
#include "imaging/region/PictureRegion.h"

namespace orlenta {
namespace {

using test::JpegKind;
using test::JpegOptions;
using test::JpegSampling;

struct Kind {
    const char* label;
    int width, height;
    JpegOptions options;
    bool onePerChannel = false;
};

const Kind kKinds[] = {
    {"baseline 4:2:0", 333, 251, {}},
    {"progressive 4:2:0", 333, 251, {.progressive = true}},
    {"baseline 4:2:2", 333, 251, {.sampling = JpegSampling::H2V1}},
    {"baseline 4:4:0", 333, 251, {.sampling = JpegSampling::H1V2}},
    {"baseline 4:4:4", 333, 251, {.sampling = JpegSampling::H1V1}},
    {"progressive 4:2:2", 251, 333, {.sampling = JpegSampling::H2V1, .progressive = true}},
    {"grey", 333, 251, {.kind = JpegKind::Grey}},
    {"progressive grey", 97, 161, {.kind = JpegKind::Grey, .progressive = true}},
    {"restart markers every MCU row", 333, 251, {.restartRows = 1}},
    {"a scan per channel", 161, 97, {}, true},
    {"smaller than an MCU", 13, 7, {}},
    {"one column", 1, 77, {}},
};

std::string Encode(const Kind& kind) {
    const Bitmap32 picture = test::MakeTestPicture(kind.width, kind.height, 7);
    if (kind.onePerChannel) return test::EncodeOneScanPerChannelJpeg(picture);
    return test::EncodeJpegWith(picture, kind.options);
}

// Rectangles of an upright picture of Width x Height: its corners, its
// middle, single pixels, thin strips, and edges of 8 x 8 and 16 x 16 blocks
// met from either side; some reach out of the picture.
std::vector<PixelRect> Rectangles(int width, int height) {
    return {
        {0, 0, width, height},
        {0, 0, 37, 29},
        {width - 41, 0, 41, 23},
        {0, height - 19, 27, 19},
        {width - 33, height - 31, 33, 31},
        {width / 2 - 50, height / 2 - 40, 101, 81},
        {width / 2 + 1, height / 3, 1, 1},
        {width - 1, height - 1, 1, 1},
        {0, 0, 1, 1},
        {17, 33, 55, 3},
        {1, 1, 1, 100},
        {15, 16, 2, 2},
        {16, 15, 3, 1},
        {31, 47, 64, 64},
        {0, height / 2 + 3, width, 1},
        {width / 2 - 7, 0, 1, height},
        {-5, -9, 20, 30},
        {width - 20, height - 10, 50, 50},
    };
}

std::string Describe(const Kind& kind, int orientation, const PixelRect& r) {
    return std::string(kind.label) + ", orientation " + std::to_string(orientation) + ", " + std::to_string(r.x) +
           ", " + std::to_string(r.y) + " " + std::to_string(r.width) + " x " + std::to_string(r.height);
}

// Where the two differ first, for the failure message.
std::string FirstDifference(const Bitmap32& a, const Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes " + std::to_string(a.Width()) + " x " + std::to_string(a.Height()) + " and " +
               std::to_string(b.Width()) + " x " + std::to_string(b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return "pixel " + std::to_string(x) + ", " + std::to_string(y);
    return "none";
}

TEST(JpegRegionTest, EveryRegionEqualsTheSameRegionOfTheWholePicture) {
    test::TempFolder folder;
    for (const Kind& kind : kKinds) {
        const std::string path = folder.File("p.jpg");
        test::WriteWholeFile(path, Encode(kind));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const bool swaps = orientation >= 5;
            const int width = swaps ? kind.height : kind.width, height = swaps ? kind.width : kind.height;
            for (const PixelRect& rect : Rectangles(width, height)) {
                Bitmap32 whole, part;
                ASSERT_TRUE(ReadUprightRegionPlain(path, orientation, rect, whole)) << kind.label;
                ASSERT_TRUE(ReadJpegUprightRegion(path, orientation, rect, part)) << Describe(kind, orientation, rect);
                ASSERT_TRUE(test::SamePixels(part, whole))
                    << Describe(kind, orientation, rect) << ": " << FirstDifference(part, whole);
            }
        }
    }
}

// A rectangle of a camera-sized frame, far from its top-left, where the
// skipped rows and cropped columns are many MCUs long.
TEST(JpegRegionTest, ARegionDeepInsideALargePicture) {
    test::TempFolder folder;
    const std::string path = folder.File("big.jpg");
    test::WriteWholeFile(path, test::EncodeJpegWith(test::MakeTestPicture(1501, 1003, 3), {.quality = 95}));
    for (const int orientation : {1, 6, 3, 8}) {
        const PixelRect rect{777, 555, 203, 111};
        Bitmap32 whole, part;
        ASSERT_TRUE(ReadUprightRegionPlain(path, orientation, rect, whole));
        ASSERT_TRUE(ReadJpegUprightRegion(path, orientation, rect, part));
        EXPECT_TRUE(test::SamePixels(part, whole)) << orientation << ": " << FirstDifference(part, whole);
    }
}

class JpegRegionFallbackTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

// A cut file gives the rows it still holds, and the rest is refused, by the
// region's decoding and by the reading as a whole.
TEST_F(JpegRegionFallbackTest, ACutFileGivesOnlyTheRowsItHolds) {
    const Bitmap32 picture = test::MakeTestPicture(200, 160, 5);
    const std::string jpeg = test::EncodeJpeg(picture);
    folder.Write("whole.jpg", jpeg);
    folder.Write("cut.jpg", jpeg.substr(0, jpeg.size() * 6 / 10));
    const PixelRect top{10, 3, 50, 20}, bottom{10, 130, 50, 20};
    Bitmap32 fromWhole, fromCut;
    ASSERT_TRUE(ReadUprightRegionPlain(folder.File("whole.jpg"), 1, top, fromWhole));
    ASSERT_TRUE(ReadJpegUprightRegion(folder.File("cut.jpg"), 1, top, fromCut));
    EXPECT_TRUE(test::SamePixels(fromCut, fromWhole));
    Bitmap32 out(3, 3);
    EXPECT_FALSE(ReadJpegUprightRegion(folder.File("cut.jpg"), 1, bottom, out));
    EXPECT_EQ(out.Width(), 3);  // untouched
    std::string reason;
    EXPECT_FALSE(ReadUprightRegion(folder.File("cut.jpg"), 1, bottom, out, &reason));
    EXPECT_EQ(reason, "the picture is damaged or cut short");
    EXPECT_TRUE(out.Empty());
}

// What the region's decoding does not take goes to the loader whole: a CMYK
// JPEG and a picture of another format.
TEST_F(JpegRegionFallbackTest, OtherFilesAreReadWhole) {
    const Bitmap32 picture = test::MakeTestPicture(40, 30, 2);
    folder.Write("cmyk.jpg", test::EncodeJpeg(picture, 90, JpegKind::Cmyk));
    folder.Write("p.png", test::EncodeWith(picture.ToImage(), "PNG"));
    for (const char* name : {"cmyk.jpg", "p.png"}) {
        const PixelRect rect{3, 4, 20, 11};
        Bitmap32 part;
        EXPECT_FALSE(ReadJpegUprightRegion(folder.File(name), 6, rect, part)) << name;
        Bitmap32 whole, read;
        ASSERT_TRUE(ReadUprightRegionPlain(folder.File(name), 6, rect, whole)) << name;
        std::string reason = "unchanged";
        ASSERT_TRUE(ReadUprightRegion(folder.File(name), 6, rect, read, &reason)) << name;
        EXPECT_EQ(reason, "");
        EXPECT_EQ(read.Width(), 20);
        EXPECT_TRUE(test::SamePixels(read, whole)) << name;
    }
}

// A progressive file whose scans stop short of some coefficients is whole
// (its end marker is there), but the library smooths such blocks with their
// neighbours', which a cropped decoding does not have at the crop's edges.
// The region's decoding refuses it, so every region comes from the whole
// picture; the same picture with all its scans is decoded on its own.
TEST_F(JpegRegionFallbackTest, ScansThatStopShortAreReadFromTheWholePicture) {
    const Kind kinds[] = {
        {"progressive 4:2:0", 333, 251, {.progressive = true}},
        {"progressive grey", 161, 97, {.kind = JpegKind::Grey, .progressive = true}},
    };
    for (const Kind& kind : kinds) {
        const Bitmap32 picture = test::MakeTestPicture(kind.width, kind.height, 7);
        JpegOptions shortScans = kind.options;
        shortScans.scansStopShort = true;
        folder.Write("short.jpg", test::EncodeJpegWith(picture, shortScans));
        folder.Write("all.jpg", test::EncodeJpegWith(picture, kind.options));
        const std::string path = folder.File("short.jpg");
        Bitmap32 whole, part;
        ASSERT_TRUE(ReadJpegBitmap32(whole, path)) << kind.label << ": a whole file";
        EXPECT_TRUE(ReadJpegUprightRegion(folder.File("all.jpg"), 1, {40, 40, 64, 32}, part)) << kind.label;
        EXPECT_FALSE(ReadJpegUprightRegion(path, 1, {40, 40, 64, 32}, part)) << kind.label;
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const bool swaps = orientation >= 5;
            const int width = swaps ? kind.height : kind.width, height = swaps ? kind.width : kind.height;
            Bitmap32 upright = whole;
            TurnUpright(upright, orientation);
            for (const PixelRect& rect : Rectangles(width, height)) {
                Bitmap32 expected, read;
                CopyRect(upright, ClipRect(rect, width, height), expected);
                ASSERT_TRUE(ReadUprightRegion(path, orientation, rect, read)) << Describe(kind, orientation, rect);
                ASSERT_TRUE(test::SamePixels(read, expected))
                    << Describe(kind, orientation, rect) << ": " << FirstDifference(read, expected);
            }
        }
    }
}

}  // namespace
}  // namespace orlenta
