// Decoding a JPEG on a thread of its own while rows are published: the
// pixels of the plain read, every refusal before decoding with the bitmap
// untouched, and a broken file that releases whoever waits for its rows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/Bitmap32.h"
#include "imaging/JPEG_IO.h"

namespace orlenta {
namespace {

using test::JpegKind;
using test::TempFolder;

TEST(JpegReadAheadTest, GivesThePixelsOfThePlainReadWithEveryRowPublished) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"colour 1 x 1", test::EncodeJpeg(test::MakeTestPicture(1, 1))},
        {"colour 97 x 61", test::EncodeJpeg(test::MakeTestPicture(97, 61, 3), 95)},
        {"colour 640 x 333", test::EncodeJpeg(test::MakeTestPicture(640, 333, 6))},
        {"grey 33 x 70", test::EncodeJpeg(test::MakeTestPicture(33, 70, 4), 90, JpegKind::Grey)},
        {"progressive 40 x 48", test::EncodeProgressiveJpeg(test::MakeTestPicture(40, 48, 5))},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("p.jpg", c.bytes);
        Bitmap32 expected;
        ASSERT_TRUE(ReadJpegBitmap32(expected, folder.File("p.jpg"))) << c.what;

        Bitmap32 read(5, 5);
        JpegReadAhead ahead;
        ASSERT_TRUE(ahead.Start(read, folder.File("p.jpg"))) << c.what;
        // Each row is checked as soon as it is published, while later rows
        // are still being decoded.
        for (int y = 0; y < read.Height(); ++y) {
            ASSERT_TRUE(ahead.Rows().WaitFor(y + 1)) << c.what;
            for (int x = 0; x < read.Width(); ++x)
                ASSERT_EQ(read.Pixel(x, y), expected.Pixel(x, y)) << c.what << " at " << x << ", " << y;
        }
        EXPECT_TRUE(ahead.Finish()) << c.what;
        EXPECT_TRUE(test::SamePixels(read, expected)) << c.what;
    }
}

TEST(JpegReadAheadTest, FilesRefusedBeforeDecodingLeaveTheBitmapUntouched) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string huge = test::EncodeJpeg(test::MakeTestPicture(16, 16));
    test::PatchJpegFrameSize(huge, 30000, 30000);
    const Case cases[] = {
        {"not a JPEG", std::string(3000, 'x')},
        {"empty", ""},
        {"CMYK", test::EncodeJpeg(test::MakeTestPicture(16, 16), 90, JpegKind::Cmyk)},
        {"header beyond the limits", huge},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("p.jpg", c.bytes);
        Bitmap32 bitmap(3, 2);
        bitmap.SetPixel(2, 1, 0xFF123456u);
        JpegReadAhead ahead;
        EXPECT_FALSE(ahead.Start(bitmap, folder.File("p.jpg"))) << c.what;
        EXPECT_FALSE(ahead.Finish()) << c.what;
        EXPECT_TRUE(bitmap.Width() == 3 && bitmap.Height() == 2 && bitmap.Pixel(2, 1) == 0xFF123456u) << c.what;
    }
    Bitmap32 bitmap;
    JpegReadAhead missing;
    EXPECT_FALSE(missing.Start(bitmap, "/nonexistent/p.jpg"));
}

// Whoever waits for rows that a cut file never delivers is let go, and the
// read is reported failed.
TEST(JpegReadAheadTest, ACutFileReleasesItsWaitersAndFails) {
    for (const bool progressive : {false, true}) {
        const Bitmap32 picture = test::MakeTestPicture(300, 400, 7);
        std::string bytes = progressive ? test::EncodeProgressiveJpeg(picture) : test::EncodeJpeg(picture);
        bytes.resize(bytes.size() / 2);
        TempFolder folder;
        folder.Write("cut.jpg", bytes);
        Bitmap32 bitmap;
        JpegReadAhead ahead;
        // A progressive file's loss shows before any row is decoded.
        if (!ahead.Start(bitmap, folder.File("cut.jpg"))) {
            EXPECT_TRUE(progressive);
            continue;
        }
        std::atomic<bool> allRows{true};
        std::thread waiter([&] { allRows = ahead.Rows().WaitFor(400); });
        waiter.join();
        EXPECT_FALSE(allRows) << progressive;
        EXPECT_FALSE(ahead.Finish()) << progressive;
    }
}

}  // namespace
}  // namespace orlenta
