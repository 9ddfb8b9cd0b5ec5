// The sharp spot of a real analysis: a field of soft shading with one square
// of fine noise, at each corner and in the middle, is found on that square;
// and on a picture stored on its side the square is named where it lies
// upright.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/QueuedPicture.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

constexpr int kWidth = 240, kHeight = 180;  // 80 x 60 cells: the spot is 10 x 10 cells, 30 x 30 pixels
constexpr int kSquare = 30;

// A soft diagonal shading with a square of noise at (Left, Top).
Bitmap32 FieldWithSharpSquare(int left, int top) {
    Bitmap32 picture(kWidth, kHeight);
    std::mt19937 random(3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t shade = 60 + static_cast<uint32_t>((x + y) / 4);
            uint32_t value = 0xFF000000u | shade << 16 | shade << 8 | shade;
            if (x >= left && x < left + kSquare && y >= top && y < top + kSquare)
                value = 0xFF000000u | (random() & 0xFFFFFFu);
            picture.SetPixel(x, y, value);
        }
    return picture;
}

TEST(SharpSpotPicture, TheSquareOfNoiseIsTheSharpSpotWhereverItLies) {
    test::TempFolder folder;
    const struct {
        const char* where;
        int left, top;
    } places[] = {{"top left", 0, 0},
                  {"top right", 210, 0},
                  {"bottom left", 0, 150},
                  {"bottom right", 210, 150},
                  {"middle", 105, 75}};
    for (const auto& place : places) {
        const std::string path = folder.File(std::string(place.where) + ".jpg");
        test::WriteJpeg(path, FieldWithSharpSquare(place.left, place.top), 95);
        const auto pic = test::AnalysedPicture(path);
        ASSERT_EQ(pic->State, kStateFinish) << place.where;
        ASSERT_TRUE(pic->Sharpest.found) << place.where;
        EXPECT_EQ(pic->SharpestRect.width, kSquare) << place.where;
        EXPECT_EQ(pic->SharpestRect.height, kSquare) << place.where;
        // The smoothing's maximum filter spreads the square by three cells
        // (9 pixels) each way: the spot lies on the square within that.
        EXPECT_LE(std::abs(pic->SharpestRect.x - place.left), 9) << place.where;
        EXPECT_LE(std::abs(pic->SharpestRect.y - place.top), 9) << place.where;
        EXPECT_GT(pic->Sharpest.score, pic->MeanScore) << place.where;
        EXPECT_GT(pic->SharpShare, 0.0) << place.where;
        EXPECT_LT(pic->SharpShare, 0.5) << place.where;
    }
}

TEST(SharpSpotPicture, OnAPictureStoredOnItsSideTheSpotIsNamedUpright) {
    test::TempFolder folder;
    const std::string plain = test::EncodeJpeg(FieldWithSharpSquare(0, 0), 95);
    test::WriteWholeFile(folder.File("plain.jpg"), plain);
    test::WriteWholeFile(folder.File("turned.jpg"), test::WithExifBlock(plain, test::ExifOrientationBlock(6)));
    const auto a = test::AnalysedPicture(folder.File("plain.jpg")),
               b = test::AnalysedPicture(folder.File("turned.jpg"));
    ASSERT_EQ(b->Orientation, 6);
    EXPECT_EQ(b->Sharpest.score, a->Sharpest.score);
    EXPECT_EQ(b->SharpShare, a->SharpShare);
    // A quarter clockwise: the stored top-left corner is the upright top
    // right; x = stored height - y - height, y = stored x.
    EXPECT_EQ(b->SharpestRect.x, kHeight - a->SharpestRect.y - a->SharpestRect.height);
    EXPECT_EQ(b->SharpestRect.y, a->SharpestRect.x);
    EXPECT_EQ(b->SharpestRect.width, a->SharpestRect.height);
    EXPECT_EQ(b->SharpestRect.height, a->SharpestRect.width);
}

}  // namespace
}  // namespace orlenta
