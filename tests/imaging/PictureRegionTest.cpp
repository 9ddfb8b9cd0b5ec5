// A rectangle of the upright picture read from its file at 100 %: each of
// the eight orientations on pictures whose pixels are known exactly, the
// rectangle cut to the picture, and files that cannot be read refused with
// the loader's reason.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/ExifOrientation.h"
#include "imaging/region/PictureRegion.h"

namespace orlenta {
namespace {

using Grid = std::vector<std::vector<uint32_t>>;

Grid Rows(const Bitmap32& bitmap) {
    Grid rows(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) rows[static_cast<size_t>(y)].push_back(bitmap.Pixel(x, y));
    return rows;
}

// Rows y .. y + h - 1, columns x .. x + w - 1 of Grid.
Grid Slice(const Grid& grid, int x, int y, int w, int h) {
    Grid part;
    for (int r = y; r < y + h; ++r) part.emplace_back(grid[r].begin() + x, grid[r].begin() + x + w);
    return part;
}

// kPicture's twelve pixels by letter:  a b c d
//                                      e f g h
//                                      i j k l
constexpr uint32_t a = 0xFFFF0000, b = 0xFF00FF00, c = 0xFF0000FF, d = 0xFFFFFFFF;
constexpr uint32_t e = 0xFF000000, f = 0xFF808080, g = 0xFFFFFF00, h = 0xFF00FFFF;
constexpr uint32_t i = 0xFFFF00FF, j = 0xFF123456, k = 0xFF654321, l = 0xFFC0C0C0;

// The 4 x 3 picture upright for each orientation, worked out by hand.
const Grid kUpright[9] = {
    {},
    {{a, b, c, d}, {e, f, g, h}, {i, j, k, l}},    // 1 as stored
    {{d, c, b, a}, {h, g, f, e}, {l, k, j, i}},    // 2 mirrored left to right
    {{l, k, j, i}, {h, g, f, e}, {d, c, b, a}},    // 3 half a turn
    {{i, j, k, l}, {e, f, g, h}, {a, b, c, d}},    // 4 mirrored top to bottom
    {{a, e, i}, {b, f, j}, {c, g, k}, {d, h, l}},  // 5 along the main diagonal
    {{i, e, a}, {j, f, b}, {k, g, c}, {l, h, d}},  // 6 a quarter clockwise
    {{l, h, d}, {k, g, c}, {j, f, b}, {i, e, a}},  // 7 along the other diagonal
    {{d, h, l}, {c, g, k}, {b, f, j}, {a, e, i}},  // 8 a quarter anticlockwise
};

class PictureRegionTest : public ::testing::Test {
protected:
    PictureRegionTest() { folder.Write("p.png", test::EncodeWith(test::PictureImage(), "PNG")); }
    Grid Read(int orientation, PixelRect rect) {
        Bitmap32 out;
        std::string reason = "unchanged";
        EXPECT_TRUE(ReadUprightRegion(folder.File("p.png"), orientation, rect, out, &reason));
        EXPECT_EQ(reason, "");
        return Rows(out);
    }
    test::TempFolder folder;
};

TEST_F(PictureRegionTest, EachOrientationGivesTheUprightPixels) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const Grid& upright = kUpright[orientation];
        const int width = static_cast<int>(upright[0].size()), height = static_cast<int>(upright.size());
        EXPECT_EQ(Read(orientation, {0, 0, width, height}), upright) << orientation;
        EXPECT_EQ(Read(orientation, {1, 1, 2, 2}), Slice(upright, 1, 1, 2, 2)) << orientation;
        EXPECT_EQ(Read(orientation, {width - 1, height - 1, 1, 1}), Grid{{upright[height - 1][width - 1]}})
            << orientation;
    }
    // No orientation (0, 9): as stored.
    EXPECT_EQ(Read(0, {0, 0, 4, 3}), kUpright[1]);
    EXPECT_EQ(Read(9, {2, 0, 2, 2}), (Grid{{c, d}, {g, h}}));
}

TEST_F(PictureRegionTest, TheRectangleIsCutToThePicture) {
    // Upright the picture is 3 x 4 at orientation 6.
    EXPECT_EQ(Read(6, {-1, 2, 3, 5}), (Grid{{k, g}, {l, h}}));
    EXPECT_EQ(Read(6, {-100, -100, 1000, 1000}), kUpright[6]);
    EXPECT_EQ(Read(1, {3, -5, 10, 6}), (Grid{{d}}));
    // Sides that would overflow an int when added.
    EXPECT_EQ(Read(1, {2, 1, 2147483647, 2147483647}), (Grid{{g, h}, {k, l}}));
    EXPECT_EQ(Read(1, {-2147483647, 0, 2147483647, 1}), Grid{});
}

TEST_F(PictureRegionTest, ARectangleOutsideThePictureGivesNoPixels) {
    const PixelRect outside[] = {
        {4, 0, 2, 2},   // right of it (upright 4 x 3 at orientation 1)
        {0, 3, 1, 1},   // below it
        {-2, 0, 2, 3},  // ends where it begins
        {1, 1, 0, 2},   // no width
        {1, 1, 2, -1},  // a negative height
    };
    for (const PixelRect& rect : outside) EXPECT_EQ(Read(1, rect), Grid{}) << rect.x << " " << rect.y;
    // At orientation 8 the picture is 3 wide: x = 3 is outside.
    EXPECT_EQ(Read(8, {3, 0, 1, 1}), Grid{});
}

TEST_F(PictureRegionTest, AFileThatCannotBeReadIsRefusedWithItsReason) {
    const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(64, 48));
    folder.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    folder.Write("empty.jpg", "");
    folder.Write("text.jpg", "this is not a picture at all, only a few words");
    const struct {
        std::string name, reason;
    } cases[] = {
        {"missing.jpg", "the file does not exist"},
        {"cut.jpg", "the picture is damaged or cut short"},
        {"empty.jpg", "the file is empty"},
        {"text.jpg", "this is not a picture this program can read"},
    };
    for (const auto& item : cases) {
        Bitmap32 out(5, 5);
        std::string reason;
        EXPECT_FALSE(ReadUprightRegion(folder.File(item.name), 1, {0, 0, 8, 8}, out, &reason)) << item.name;
        EXPECT_EQ(reason, item.reason) << item.name;
        EXPECT_TRUE(out.Empty()) << item.name;
        EXPECT_FALSE(ReadUprightRegion(folder.File(item.name), 6, {0, 0, 8, 8}, out)) << item.name;
    }
}

// The identity given is that of the file the pixels came from, by each way
// of reading: a JPEG region on its own, a JPEG read whole (its scans stop
// short), another format through the loader; none when nothing was read.
TEST_F(PictureRegionTest, TheFileReadIsNamedByDeviceNumberSizeAndTime) {
    const Bitmap32 picture = test::MakeTestPicture(64, 48);
    folder.Write("a.jpg", test::EncodeJpeg(picture));
    folder.Write("short.jpg", test::EncodeJpegWith(picture, {.progressive = true, .scansStopShort = true}));
    const std::string cut = test::EncodeJpeg(picture);
    folder.Write("cut.jpg", cut.substr(0, cut.size() / 2));
    // A time of modification no clock gives by chance, to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
    for (const char* name : {"a.jpg", "short.jpg", "p.png", "cut.jpg"})
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.File(name).c_str(), times, 0), 0) << name;
    for (const char* name : {"a.jpg", "short.jpg", "p.png"}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.File(name).c_str(), &status), 0);
        FileIdentity identity;
        Bitmap32 out;
        ASSERT_TRUE(ReadUprightRegion(folder.File(name), 6, {1, 1, 2, 2}, out, nullptr, &identity)) << name;
        EXPECT_EQ(identity.device, status.st_dev) << name;
        EXPECT_EQ(identity.number, status.st_ino) << name;
        EXPECT_EQ(identity.size, status.st_size) << name;
        EXPECT_EQ(identity.modifiedSeconds, 1234567890) << name;
        EXPECT_EQ(identity.modifiedNanoseconds, 123456789) << name;
    }
    for (const char* name : {"cut.jpg", "missing.jpg"}) {
        FileIdentity identity{1, 2, 3, 4, 5};
        Bitmap32 out;
        EXPECT_FALSE(ReadUprightRegion(folder.File(name), 1, {40, 40, 8, 8}, out, nullptr, &identity)) << name;
        EXPECT_EQ(identity, (FileIdentity{1, 2, 3, 4, 5})) << name;
    }
}

// A grey JPEG of 3 x 2 flat 8 x 8 blocks at quality 100 decodes to exactly
// the levels it was made of, so its pixels are known without a decoder:
//   A B C
//   D E F
constexpr uint32_t A = 0xFF101010, B = 0xFF303030, C = 0xFF505050;
constexpr uint32_t D = 0xFF707070, E = 0xFF909090, F = 0xFFB0B0B0;

const Grid kUprightBlocks[9] = {
    {},
    {{A, B, C}, {D, E, F}},
    {{C, B, A}, {F, E, D}},
    {{F, E, D}, {C, B, A}},
    {{D, E, F}, {A, B, C}},
    {{A, D}, {B, E}, {C, F}},
    {{D, A}, {E, B}, {F, C}},
    {{F, C}, {E, B}, {D, A}},
    {{C, F}, {B, E}, {A, D}},
};

Bitmap32 FlatBlocks() {
    const uint32_t levels[2][3] = {{A, B, C}, {D, E, F}};
    Bitmap32 picture(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) picture.SetPixel(x, y, levels[y / 8][x / 8]);
    return picture;
}

TEST(PictureRegionJpegTest, TheCamerasOrientationTagTurnsTheRegion) {
    test::TempFolder folder;
    const std::string plain = test::EncodeJpeg(FlatBlocks(), 100, test::JpegKind::Grey);
    // Rectangles across block edges, one pixel off each way.
    const PixelRect rects[] = {{7, 7, 3, 3}, {0, 0, 9, 9}, {15, 1, 2, 22}, {1, 15, 14, 2}, {0, 0, 16, 24}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = folder.File(std::to_string(orientation) + ".jpg");
        test::WriteWholeFile(name, test::WithExifBlock(plain, test::ExifOrientationBlock(orientation)));
        const OrientationRead tag = ReadExifOrientation(name);
        ASSERT_EQ(tag.orientation, orientation);
        const Grid& blocks = kUprightBlocks[orientation];
        const int width = 8 * static_cast<int>(blocks[0].size()), height = 8 * static_cast<int>(blocks.size());
        for (const PixelRect& rect : rects) {
            Bitmap32 out;
            ASSERT_TRUE(ReadUprightRegion(name, tag.orientation, rect, out));
            const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
            const PixelRect inside{left, top, std::min(rect.Right(), width) - left,
                                   std::min(rect.Bottom(), height) - top};
            ASSERT_EQ(out.Width(), inside.width) << orientation;
            ASSERT_EQ(out.Height(), inside.height) << orientation;
            for (int y = 0; y < out.Height(); ++y)
                for (int x = 0; x < out.Width(); ++x)
                    ASSERT_EQ(out.Pixel(x, y), blocks[(inside.y + y) / 8][(inside.x + x) / 8])
                        << "orientation " << orientation << " at " << inside.x + x << ", " << inside.y + y;
        }
    }
}

}  // namespace
}  // namespace orlenta
