// Reading JPEG files into bitmaps: orientation and byte order, grey files,
// reduced sizes, pixel formats, and every kind of bad input, which must give
// false without a word on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <cstdio>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JPEG_IO.h"

namespace orlenta {
namespace {

using test::JpegKind;
using test::TempFolder;

struct Rgb {
    int r, g, b;
};

Bitmap32 Flat(int width, int height, Rgb c) {
    Bitmap32 picture(width, height);
    picture.Clear(0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
    return picture;
}

// Four flat quadrants: red, green above; blue, yellow below. Each is a whole
// number of 16 x 16 blocks, so the chroma of a quadrant's middle is exact.
const Rgb kQuadrant[2][2] = {{{200, 40, 40}, {40, 200, 40}}, {{40, 40, 200}, {220, 220, 60}}};

Bitmap32 Quadrants(int width, int height) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = kQuadrant[y * 2 / height][x * 2 / width];
            picture.SetPixel(x, y, 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
        }
    return picture;
}

// Blue, green, red bytes of a 24-bit bitmap's pixel.
Rgb PixelOf(const Dib& dib, int x, int y) {
    const uint8_t* p = dib.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

TEST(JpegReadTest, ColourPictureArrivesUprightAsBlueGreenRed) {
    TempFolder folder;
    folder.Write("baseline.jpg", test::EncodeJpeg(Quadrants(64, 32), 100));
    folder.Write("progressive.jpg", test::EncodeProgressiveJpeg(Quadrants(64, 32), 100));
    for (const char* name : {"baseline.jpg", "progressive.jpg"}) {
        Dib dib(1, 1, PixelFormat::Bits32);
        ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File(name), true, 0)) << name;
        EXPECT_EQ(dib.Format(), PixelFormat::Bits24) << name;
        ASSERT_EQ(dib.Width(), 64) << name;
        ASSERT_EQ(dib.Height(), 32) << name;
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx)
                ExpectNear(PixelOf(dib, 16 + 32 * qx, 8 + 16 * qy), kQuadrant[qy][qx], 3,
                           std::string(name) + " quadrant " + std::to_string(qx) + "," + std::to_string(qy));
    }
}

TEST(JpegReadTest, GreyFileGivesAnEightBitBitmapOfGreyLevels) {
    // Bands of 8 rows: flat 8 x 8 blocks at quality 100 come back exactly.
    const int levels[] = {0, 37, 128, 255};
    Bitmap32 picture(16, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) picture.SetPixel(x, y, 0xFF000000u | levels[y / 8] * 0x010101u);
    TempFolder folder;
    test::WriteJpeg(folder.File("g.jpg"), picture, 100, JpegKind::Grey);

    Dib dib(3, 3, PixelFormat::Bits24);
    ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File("g.jpg"), true, 0));
    EXPECT_EQ(dib.Format(), PixelFormat::Bits8);
    ASSERT_EQ(dib.Width(), 16);
    ASSERT_EQ(dib.Height(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(dib.ScanLine(y)[x], levels[y / 8]) << x << "," << y;
}

TEST(JpegReadTest, ReducedSizesRoundEachSideUp) {
    // Scale 1, 2, 3 divide each side by 2, 4, 8, rounding up; any other
    // scale reads the full size.
    struct Case {
        int width, height;
        uint8_t scale;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {41, 31, 0, 41, 31},   {41, 31, 1, 21, 16}, {41, 31, 2, 11, 8}, {41, 31, 3, 6, 4}, {41, 31, 4, 41, 31},
        {41, 31, 255, 41, 31}, {40, 32, 1, 20, 16}, {40, 32, 3, 5, 4},  {1, 1, 3, 1, 1},   {9, 17, 3, 2, 3},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string name = folder.File(std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg");
        test::WriteGeneratedJpeg(name, c.width, c.height);
        Dib dib;
        ASSERT_TRUE(ReadJpegBitmap(&dib, name, true, c.scale)) << name << " scale " << int(c.scale);
        EXPECT_EQ(dib.Width(), c.expectedWidth) << name << " scale " << int(c.scale);
        EXPECT_EQ(dib.Height(), c.expectedHeight) << name << " scale " << int(c.scale);
    }
}

TEST(JpegReadTest, ReducedSizesOfAFourThousandPixelFile) {
    TempFolder folder;
    test::WriteJpeg(folder.File("big.jpg"), Flat(4001, 3001, {90, 90, 90}), 10, JpegKind::Grey);
    struct Case {
        uint8_t scale;
        int width, height;
    };
    for (const Case& c : {Case{1, 2001, 1501}, Case{2, 1001, 751}, Case{3, 501, 376}}) {
        Dib dib;
        ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File("big.jpg"), true, c.scale));
        EXPECT_EQ(dib.Width(), c.width) << int(c.scale);
        EXPECT_EQ(dib.Height(), c.height) << int(c.scale);
    }
}

TEST(JpegReadTest, HalfSizeKeepsOrientation) {
    TempFolder folder;
    test::WriteJpeg(folder.File("q.jpg"), Quadrants(64, 32), 100);
    Dib dib;
    ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File("q.jpg"), true, 1));
    ASSERT_EQ(dib.Width(), 32);
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            ExpectNear(PixelOf(dib, 8 + 16 * qx, 4 + 8 * qy), kQuadrant[qy][qx], 3,
                       "quadrant " + std::to_string(qx) + "," + std::to_string(qy));
}

TEST(JpegReadTest, PixelFormatIsKeptOrForced) {
    // Without forcePixelFormat an 8-bit or 24-bit bitmap keeps its format and
    // the file's channels are converted into it; any other format refuses.
    TempFolder folder;
    test::WriteJpeg(folder.File("grey.jpg"), Flat(16, 16, {100, 100, 100}), 100, JpegKind::Grey);
    test::WriteJpeg(folder.File("colour.jpg"), Flat(16, 16, {200, 100, 50}), 100);
    const int luma = 124;  // 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2
    struct Case {
        const char* file;
        PixelFormat before;
        bool force;
        PixelFormat after;
        int firstByte;
    };
    const Case cases[] = {
        {"colour.jpg", PixelFormat::Bits32, true, PixelFormat::Bits24, 50},
        {"grey.jpg", PixelFormat::Bits32, true, PixelFormat::Bits8, 100},
        {"grey.jpg", PixelFormat::Bits24, true, PixelFormat::Bits8, 100},
        {"colour.jpg", PixelFormat::Bits8, true, PixelFormat::Bits24, 50},
        {"grey.jpg", PixelFormat::Bits24, false, PixelFormat::Bits24, 100},
        {"colour.jpg", PixelFormat::Bits8, false, PixelFormat::Bits8, luma},
        {"colour.jpg", PixelFormat::Bits24, false, PixelFormat::Bits24, 50},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.file) + (c.force ? " forced" : " kept");
        Dib dib(2, 2, c.before);
        ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File(c.file), c.force, 0)) << what;
        EXPECT_EQ(dib.Format(), c.after) << what;
        EXPECT_EQ(dib.Width(), 16) << what;
        EXPECT_NEAR(dib.ScanLine(15)[0], c.firstByte, 1) << what;
    }
    // Grey into 24 bits: the same level in all three bytes.
    Dib dib(2, 2, PixelFormat::Bits24);
    ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File("grey.jpg"), false, 0));
    EXPECT_EQ(PixelOf(dib, 5, 5).r, 100);
    EXPECT_EQ(PixelOf(dib, 5, 5).g, 100);
}

// The bitmap every bad-input case starts from, and the check that it is
// exactly as it was.
Dib Sentinel() {
    Dib dib(5, 3, PixelFormat::Bits24);
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 15; ++i) dib.ScanLine(y)[i] = static_cast<uint8_t>(7 * y + i + 1);
    return dib;
}

bool IsSentinel(const Dib& dib) {
    const Dib expected = Sentinel();
    if (dib.Format() != PixelFormat::Bits24 || dib.Width() != 5 || dib.Height() != 3) return false;
    for (int y = 0; y < 3; ++y)
        if (!std::equal(dib.ScanLine(y), dib.ScanLine(y) + 15, expected.ScanLine(y))) return false;
    return true;
}

std::string GoodJpeg() { return test::EncodeJpeg(test::MakeTestPicture(48, 40), 90); }

// A file the reader takes in several blocks (of 64 KB).
std::string LargeJpeg() {
    const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(900, 700), 98);
    if (jpeg.size() < 4 * 65536) throw std::logic_error("the large JPEG came out too small");
    return jpeg;
}

std::string WithFrameSize(uint16_t width, uint16_t height) {
    std::string jpeg = GoodJpeg();
    test::PatchJpegFrameSize(jpeg, width, height);
    return jpeg;
}

std::string RandomBytes(size_t count) {
    std::string bytes;
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 16));
    }
    return bytes;
}

std::string PngBytes() {
    TempFolder folder;
    const QString name = QString::fromStdString(folder.File("p.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(name, "PNG")) throw std::runtime_error("cannot write the PNG fixture");
    return folder.Read("p.png");
}

enum class After { Untouched, Emptied };

struct BadInput {
    const char* what;
    // Makes the file in Folder and returns the name to read.
    std::function<std::string(const TempFolder&)> make;
    After after;
};

std::string Put(const TempFolder& folder, const std::string& bytes) {
    folder.Write("bad.jpg", bytes);
    return folder.File("bad.jpg");
}

TEST(JpegReadTest, BadInputGivesFalseQuietlyAndLeavesADefinedBitmap) {
    const BadInput cases[] = {
        {"missing file", [](const TempFolder& f) { return f.File("none.jpg"); }, After::Untouched},
        {"folder", [](const TempFolder& f) { return f.Path(); }, After::Untouched},
        {"empty name", [](const TempFolder&) { return std::string(); }, After::Untouched},
        {"named pipe without a writer",
         [](const TempFolder& f) {
             ::mkfifo(f.File("pipe.jpg").c_str(), 0600);
             return f.File("pipe.jpg");
         },
         After::Untouched},
        {"zero bytes", [](const TempFolder& f) { return Put(f, ""); }, After::Untouched},
        {"random bytes", [](const TempFolder& f) { return Put(f, RandomBytes(5000)); }, After::Untouched},
        {"PNG named .jpg", [](const TempFolder& f) { return Put(f, PngBytes()); }, After::Untouched},
        {"JPEG marker only", [](const TempFolder& f) { return Put(f, "\xFF\xD8\xFF"); }, After::Untouched},
        {"CMYK JPEG",
         [](const TempFolder& f) {
             return Put(f, test::EncodeJpeg(test::MakeTestPicture(32, 32), 90, JpegKind::Cmyk));
         },
         After::Untouched},
        {"header claims 65000 x 65000", [](const TempFolder& f) { return Put(f, WithFrameSize(65000, 65000)); },
         After::Untouched},
        {"header claims 20000 x 20000 (400 megapixels)",
         [](const TempFolder& f) { return Put(f, WithFrameSize(20000, 20000)); }, After::Untouched},
        {"name with a NUL byte before a good file's name",
         [](const TempFolder& f) {
             Put(f, GoodJpeg());
             return f.File("bad.jpg") + std::string(1, '\0') + ".x";
         },
         After::Untouched},
        {"cut in half",
         [](const TempFolder& f) {
             const std::string jpeg = GoodJpeg();
             return Put(f, jpeg.substr(0, jpeg.size() / 2));
         },
         After::Emptied},
        {"the last scan's data cut by forty bytes",
         [](const TempFolder& f) {
             const std::string jpeg = GoodJpeg();
             return Put(f, jpeg.substr(0, jpeg.size() - 42));
         },
         After::Emptied},
        {"a file of several blocks cut two thirds in",
         [](const TempFolder& f) {
             const std::string jpeg = LargeJpeg();
             return Put(f, jpeg.substr(0, jpeg.size() * 2 / 3));
         },
         After::Emptied},
        {"a file of several blocks whose last scan is cut by forty bytes",
         [](const TempFolder& f) {
             const std::string jpeg = LargeJpeg();
             return Put(f, jpeg.substr(0, jpeg.size() - 42));
         },
         After::Emptied},
        {"progressive file cut short (every scan is read before the bitmap is touched)",
         [](const TempFolder& f) {
             const std::string jpeg = test::EncodeProgressiveJpeg(test::MakeTestPicture(48, 40), 90);
             return Put(f, jpeg.substr(0, jpeg.size() * 2 / 3));
         },
         After::Untouched},
        {"header claims twice the height of its data",
         [](const TempFolder& f) { return Put(f, WithFrameSize(48, 80)); }, After::Emptied},
    };
    for (const BadInput& c : cases) {
        TempFolder folder;
        const std::string name = c.make(folder);
        Dib dib = Sentinel();
        Bitmap32 wide(3, 2);
        wide.Clear(0xFF123456u);
        testing::internal::CaptureStderr();
        const bool read = ReadJpegBitmap(&dib, name, true, 0);
        const bool readWide = ReadJpegBitmap32(wide, name);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read) << c.what;
        EXPECT_FALSE(readWide) << c.what;
        EXPECT_EQ(printed, "") << c.what;
        if (c.after == After::Untouched) {
            EXPECT_TRUE(IsSentinel(dib)) << c.what;
            EXPECT_TRUE(wide.Width() == 3 && wide.Height() == 2 && wide.Pixel(2, 1) == 0xFF123456u) << c.what;
        } else {
            EXPECT_TRUE(dib.Width() == 0 && dib.Height() == 0) << c.what;
            EXPECT_TRUE(wide.Empty()) << c.what;
        }
    }
}

// The file is read in blocks much larger than the library's own source
// reads; the pixels must be those the library decodes from the bytes in
// memory, with the settings the reader asks for.
TEST(JpegReadTest, AFileReadInBlocksGivesThePixelsOfTheBytesInMemory) {
    TempFolder folder;
    const std::string jpeg = LargeJpeg();
    const std::string name = Put(folder, jpeg);
    Bitmap32 read;
    ASSERT_TRUE(ReadJpegBitmap32(read, name));

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    cinfo.out_color_space = JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&cinfo);
    ASSERT_EQ(read.Width(), static_cast<int>(cinfo.output_width));
    ASSERT_EQ(read.Height(), static_cast<int>(cinfo.output_height));
    std::vector<uint32_t> row(cinfo.output_width);
    int differing = 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row.data())};
        jpeg_read_scanlines(&cinfo, rows, 1);
        differing += !std::equal(row.begin(), row.end(), read.ScanLine(y));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    EXPECT_EQ(differing, 0) << "rows";
}

// Only the end marker missing, from a file read in several blocks: every row
// came from the file's data, so it reads whole.
TEST(JpegReadTest, AFileOfSeveralBlocksWithoutItsEndMarkerReadsWhole) {
    TempFolder folder;
    const std::string jpeg = LargeJpeg();
    Bitmap32 whole, withoutEnd;
    ASSERT_TRUE(ReadJpegBitmap32(whole, Put(folder, jpeg)));
    ASSERT_TRUE(ReadJpegBitmap32(withoutEnd, Put(folder, jpeg.substr(0, jpeg.size() - 2))));
    EXPECT_TRUE(test::SamePixels(withoutEnd, whole));
}

// The analysis reads its pictures 32 bits wide in one step; it must see the
// very pixels of the 24-bit or 8-bit decode that the rest of the program
// reads, widened with alpha 255.
TEST(JpegReadTest, ThirtyTwoBitDecodeIsTheNarrowDecodeWidened) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"colour 1 x 1", test::EncodeJpeg(test::MakeTestPicture(1, 1))},
        {"colour 17 x 13", test::EncodeJpeg(test::MakeTestPicture(17, 13, 2), 75)},
        {"colour 97 x 61", test::EncodeJpeg(test::MakeTestPicture(97, 61, 3), 95)},
        {"grey 33 x 7", test::EncodeJpeg(test::MakeTestPicture(33, 7, 4), 90, JpegKind::Grey)},
        {"progressive 40 x 48", test::EncodeProgressiveJpeg(test::MakeTestPicture(40, 48, 5))},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("p.jpg", c.bytes);
        Dib narrow;
        ASSERT_TRUE(ReadJpegBitmap(&narrow, folder.File("p.jpg"), true, 0)) << c.what;
        Bitmap32 expected;
        narrow.CopyTo(expected);
        Bitmap32 wide(5, 5);
        ASSERT_TRUE(ReadJpegBitmap32(wide, folder.File("p.jpg"))) << c.what;
        ASSERT_EQ(wide.Width(), expected.Width()) << c.what;
        ASSERT_EQ(wide.Height(), expected.Height()) << c.what;
        for (int y = 0; y < wide.Height(); ++y)
            for (int x = 0; x < wide.Width(); ++x) {
                ASSERT_EQ(wide.Pixel(x, y), expected.Pixel(x, y)) << c.what << " at " << x << ", " << y;
                ASSERT_EQ(wide.Pixel(x, y) >> 24, 0xFFu) << c.what;
            }
    }
}

TEST(JpegReadTest, RefusalsBeforeTheFileIsOpened) {
    TempFolder folder;
    test::WriteGeneratedJpeg(folder.File("a.jpg"), 16, 16);
    EXPECT_FALSE(ReadJpegBitmap(nullptr, folder.File("a.jpg"), true, 0));
    // A 32-bit bitmap may only become 8 or 24 bits when that is asked for.
    Dib dib(4, 2, PixelFormat::Bits32);
    dib.ScanLine(1)[3] = 0xAB;
    EXPECT_FALSE(ReadJpegBitmap(&dib, folder.File("a.jpg"), false, 0));
    EXPECT_EQ(dib.Format(), PixelFormat::Bits32);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.ScanLine(1)[3], 0xAB);
}

TEST(JpegReadTest, ADeviceDependentBitmapEndsEmpty) {
    TempFolder folder;
    test::WriteGeneratedJpeg(folder.File("a.jpg"), 16, 16);
    Dib dib(4, 4, PixelFormat::Bits24);
    dib.SetDeviceDependent(true);
    EXPECT_FALSE(ReadJpegBitmap(&dib, folder.File("a.jpg"), true, 0));
    EXPECT_TRUE(dib.Empty());
}

TEST(JpegReadTest, TheBitmapIsReportedChangedAfterTheRowsAreIn) {
    TempFolder folder;
    test::WriteJpeg(folder.File("a.jpg"), Flat(16, 16, {10, 20, 30}), 100);
    Dib dib;
    int lastByteSeen = -1;
    dib.OnChange = [&] { lastByteSeen = dib.Empty() ? -1 : dib.ScanLine(0)[0]; };
    ASSERT_TRUE(ReadJpegBitmap(&dib, folder.File("a.jpg"), true, 0));
    EXPECT_NEAR(lastByteSeen, 30, 1);
}

}  // namespace
}  // namespace orlenta
