// Decoding a JPEG on a thread of its own while rows are published: the
// pixels of the plain read, every refusal before decoding with the bitmap
// untouched, and a broken file that releases whoever waits for its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/Errors.h"
#include "util/RowGate.h"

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
        ASSERT_TRUE(ahead.Open(folder.File("p.jpg"))) << c.what;
        EXPECT_EQ(ahead.Width(), expected.Width()) << c.what;
        EXPECT_EQ(ahead.Height(), expected.Height()) << c.what;
        ahead.Start(read);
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
        EXPECT_FALSE(ahead.Open(folder.File("p.jpg"))) << c.what;
        EXPECT_THROW(ahead.Start(bitmap), AssertionError) << c.what;
        EXPECT_FALSE(ahead.Finish()) << c.what;
        EXPECT_TRUE(bitmap.Width() == 3 && bitmap.Height() == 2 && bitmap.Pixel(2, 1) == 0xFF123456u) << c.what;
    }
    Bitmap32 bitmap;
    JpegReadAhead missing;
    EXPECT_FALSE(missing.Open("/nonexistent/p.jpg"));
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
        if (!ahead.Open(folder.File("cut.jpg"))) {
            EXPECT_TRUE(progressive);
            continue;
        }
        ahead.Start(bitmap);
        std::atomic<bool> allRows{true};
        std::thread waiter([&] { allRows = ahead.Rows().WaitFor(400); });
        waiter.join();
        EXPECT_FALSE(allRows) << progressive;
        EXPECT_FALSE(ahead.Finish()) << progressive;
    }
}

// A 2000 x 1500 JPEG open for reading ahead, with its plain decode to
// compare against; each row is 8,000 bytes.
class JpegRowsGoing : public testing::Test {
protected:
    void SetUp() override {
        folder.Write("big.jpg", test::EncodeJpeg(test::MakeTestPicture(2000, 1500, 11), 85));
        ASSERT_TRUE(ReadJpegBitmap32(expected, folder.File("big.jpg")));
        ASSERT_TRUE(ahead.Open(folder.File("big.jpg")));
    }
    bool RowIsThePlainDecodes(int y) const {
        return std::equal(bitmap.ScanLine(y), bitmap.ScanLine(y) + 2000, expected.ScanLine(y));
    }

    TempFolder folder;
    Bitmap32 expected;
    Bitmap32 bitmap;
    JpegReadAhead ahead;
    RowGate& gate = ahead.Rows();
};

// Two readers going down the picture at their own pace, each releasing the
// rows it is done with: every row a reader reads is the plain decode's.
TEST_F(JpegRowsGoing, EveryRowReadIsThePlainDecodes) {
    RowReader fast(&gate), slow(&gate);
    ahead.Start(bitmap, true);
    std::atomic<bool> allSame{true};
    auto readDown = [&](RowReader& reader, int lag) {
        for (int y = 0; y < 1500; ++y) {
            if (!gate.WaitFor(y + 1)) {
                allSame = false;
                return;
            }
            if (!RowIsThePlainDecodes(y)) allSame = false;
            if (y >= lag) reader.Release(y - lag);
            if (lag > 0 && y % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        reader.Release(RowGate::kAllRows);
    };
    std::thread first([&] { readDown(fast, 0); });
    std::thread second([&] { readDown(slow, 40); });
    first.join();
    second.join();
    EXPECT_TRUE(ahead.Finish());
    EXPECT_TRUE(allSame);
}

// Rows go back to the system only while the decoder is still at work, so
// the readers here say what they are done with before it starts: the top
// 300 rows. The first 2 MB of rows (262 of 8,000 bytes) go whole; a
// decoded pixel is never 0 (alpha 255), and the rows kept are the plain
// decode's.
TEST_F(JpegRowsGoing, RowsEveryReaderIsDoneWithGoBackToTheSystem) {
    RowReader first(&gate), second(&gate);
    first.Release(300);
    second.Release(300);
    ahead.Start(bitmap, true);
    EXPECT_TRUE(gate.WaitFor(1500));
    EXPECT_TRUE(ahead.Finish());
    for (const int y : {0, 100, 261}) {
        EXPECT_EQ(bitmap.Pixel(0, y), 0u) << y;
        EXPECT_EQ(bitmap.Pixel(1999, y), 0u) << y;
    }
    for (int y = 300; y < 1500; ++y) ASSERT_TRUE(RowIsThePlainDecodes(y)) << y;
}

// Found by fuzzing: a picture lower than the decoder's batch of rows, read
// with its rows going, once had the decoder wait for the release of rows
// it had not yet published while the reader waited for them. The reader
// releases after every row, a few rows at a time, or at the end.
TEST(JpegReadAheadTest, RowsGoingFromAPictureLowerThanABatchNeverStallTheReader) {
    const Bitmap32 picture = test::MakeTestPicture(30, 10, 13);
    TempFolder folder;
    folder.Write("low.jpg", test::EncodeJpeg(picture, 85));
    Bitmap32 expected;
    ASSERT_TRUE(ReadJpegBitmap32(expected, folder.File("low.jpg")));
    for (const int every : {1, 6, 10, 16}) {
        Bitmap32 bitmap;
        JpegReadAhead ahead;
        ASSERT_TRUE(ahead.Open(folder.File("low.jpg")));
        RowGate& gate = ahead.Rows();
        RowReader reader(&gate);
        ahead.Start(bitmap, true);
        for (int y = 0; y < 10; ++y) {
            ASSERT_TRUE(gate.WaitFor(y + 1)) << every;
            EXPECT_TRUE(std::equal(bitmap.ScanLine(y), bitmap.ScanLine(y) + 30, expected.ScanLine(y))) << every;
            if ((y + 1) % every == 0) reader.Release(y + 1);
        }
        reader.Release(RowGate::kAllRows);
        EXPECT_TRUE(ahead.Finish()) << every;
    }
}

// With no reader to say what it is done with, every row stays.
TEST(JpegReadAheadTest, WithoutReadersEveryRowStays) {
    const Bitmap32 picture = test::MakeTestPicture(2000, 1500, 12);
    TempFolder folder;
    folder.Write("big.jpg", test::EncodeJpeg(picture, 85));
    Bitmap32 expected, bitmap;
    ASSERT_TRUE(ReadJpegBitmap32(expected, folder.File("big.jpg")));
    JpegReadAhead ahead;
    ASSERT_TRUE(ahead.Open(folder.File("big.jpg")));
    ahead.Start(bitmap, true);
    EXPECT_TRUE(ahead.Finish());
    EXPECT_TRUE(test::SamePixels(bitmap, expected));
}

}  // namespace
}  // namespace orlenta
