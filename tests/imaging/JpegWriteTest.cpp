// Writing bitmaps as JPEG files: what comes back when read, names in any
// script, and failures that raise the write error and leave no file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>
#include <string>

#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/Errors.h"
#include "util/FileOps.h"

namespace orlenta {
namespace {

using test::TempFolder;

Dib PictureDib(int width, int height, PixelFormat format) {
    Dib dib;
    dib.AssignFrom(test::MakeTestPicture(width, height));
    dib.SetPixelFormat(format);
    return dib;
}

TEST(JpegWriteTest, ColourRoundTripKeepsSizeOrientationAndColours) {
    // An odd width gives rows with padding; a mirrored, flipped or
    // channel-swapped picture would be far off on average.
    const Dib original = PictureDib(51, 30, PixelFormat::Bits24);
    Dib source = original;
    TempFolder folder;
    ASSERT_TRUE(WriteJpegBitmap(source, folder.File("a.jpg"), 95));

    Dib back;
    ASSERT_TRUE(ReadJpegBitmap(&back, folder.File("a.jpg"), true, 0));
    ASSERT_EQ(back.Format(), PixelFormat::Bits24);
    ASSERT_EQ(back.Width(), 51);
    ASSERT_EQ(back.Height(), 30);
    long difference = 0;
    for (int y = 0; y < 30; ++y)
        for (int i = 0; i < 51 * 3; ++i) difference += std::abs(back.ScanLine(y)[i] - original.ScanLine(y)[i]);
    EXPECT_LT(difference / (51.0 * 30 * 3), 3.0);
}

TEST(JpegWriteTest, GreyBitmapIsWrittenAsAThreeChannelFileOfEqualChannels) {
    // Flat 16 x 16 blocks at quality 100 survive exactly; grey has no chroma.
    Dib grey(32, 32, PixelFormat::Bits8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) grey.ScanLine(y)[x] = static_cast<uint8_t>(y < 16 ? 30 : 220);
    TempFolder folder;
    ASSERT_TRUE(WriteJpegBitmap(grey, folder.File("g.jpg"), 100));

    Dib back;
    ASSERT_TRUE(ReadJpegBitmap(&back, folder.File("g.jpg"), true, 0));
    ASSERT_EQ(back.Format(), PixelFormat::Bits24);  // three channels in the file
    for (int y = 0; y < 32; ++y)
        for (int i = 0; i < 32 * 3; ++i) ASSERT_EQ(back.ScanLine(y)[i], y < 16 ? 30 : 220) << i << "," << y;
}

TEST(JpegWriteTest, QualityReachesTheEncoder) {
    Dib dib = PictureDib(64, 64, PixelFormat::Bits24);
    TempFolder folder;
    WriteJpegBitmap(dib, folder.File("low.jpg"), 10);
    WriteJpegBitmap(dib, folder.File("high.jpg"), 95);
    EXPECT_LT(folder.Read("low.jpg").size() * 2, folder.Read("high.jpg").size());
}

TEST(JpegWriteTest, NamesInAnyScriptAreWrittenAndReadAsTheyAre) {
    TempFolder folder;
    for (const std::string name : {"Снимок 001.jpg", "a b [1] (2) {x} & 'y'.jpg", "写真 #3.JPG", "ünïcödé;=,.jpg"}) {
        Dib dib = PictureDib(20, 10, PixelFormat::Bits24);
        const std::string path = folder.File(name);
        ASSERT_TRUE(WriteJpegBitmap(dib, path, 80, CreateMode::Exclusive)) << name;
        EXPECT_TRUE(QFile::exists(QString::fromUtf8(path.c_str()))) << name;
        Dib back;
        ASSERT_TRUE(ReadJpegBitmap(&back, path, true, 0)) << name;
        EXPECT_EQ(back.Width(), 20) << name;
    }
}

// The temporary pictures are written straight from 32-bit bitmaps; the
// files must be those of the 24-bit copies, whatever the alpha bytes hold.
TEST(JpegWriteTest, ThirtyTwoBitWriteGivesTheFileOfItsTwentyFourBitCopy) {
    struct Case {
        int width, height, quality;
        uint32_t alpha;
    };
    const Case cases[] = {{1, 1, 55, 0xFF}, {17, 13, 55, 0x00}, {51, 30, 90, 0x80}, {120, 90, 100, 0xFF}};
    TempFolder folder;
    for (const Case& c : cases) {
        Bitmap32 picture = test::MakeTestPicture(c.width, c.height, c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture.SetPixel(x, y, (picture.Pixel(x, y) & 0xFFFFFFu) | ((c.alpha + x) & 255u) << 24);
        Dib copy;
        copy.AssignFrom(picture);
        copy.SetPixelFormat(PixelFormat::Bits24);
        ASSERT_TRUE(WriteJpegBitmap(copy, folder.File("narrow.jpg"), c.quality));
        ASSERT_TRUE(WriteJpegBitmap32(picture, folder.File("wide.jpg"), c.quality, CreateMode::Exclusive));
        EXPECT_EQ(folder.Read("wide.jpg"), folder.Read("narrow.jpg")) << c.width << " x " << c.height;
        ::unlink(folder.File("wide.jpg").c_str());
    }
}

TEST(JpegWriteTest, ThirtyTwoBitRefusalsRaiseTheWriteErrorAndCreateNothing) {
    TempFolder folder;
    const Bitmap32 picture(8, 8);
    struct Case {
        const char* what;
        const Bitmap32& bitmap;
        int quality;
        std::string name;
    };
    const Bitmap32 empty;
    const Case cases[] = {
        {"empty bitmap", empty, 90, folder.File("a.jpg")},
        {"negative quality", picture, -1, folder.File("a.jpg")},
        {"folder that does not exist", picture, 90, folder.File("none/a.jpg")},
        {"a folder as the name", picture, 90, folder.Path()},
        {"name with a NUL byte", picture, 90, folder.File("a.jpg") + std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(WriteJpegBitmap32(c.bitmap, c.name, c.quality, CreateMode::Exclusive), JpegWriteError) << c.what;
        EXPECT_FALSE(NameTaken(folder.File("a.jpg"))) << c.what;
    }
    folder.Write("taken.jpg", "kept");
    EXPECT_THROW(WriteJpegBitmap32(picture, folder.File("taken.jpg"), 90, CreateMode::Exclusive), JpegWriteError);
    EXPECT_EQ(folder.Read("taken.jpg"), "kept");
}

// Each refusal names the file and says why, in the system's words where the
// system refused.
TEST(JpegWriteTest, RefusalsRaiseTheWriteErrorAndCreateNothing) {
    struct Case {
        const char* what;
        PixelFormat format;
        int width;
        int quality;
        std::string name;
        std::string message;
    };
    TempFolder folder;
    const std::string prefix = "Error writing JPEG to file \"";
    const std::string a = prefix + folder.File("a.jpg") + "\": ";
    const std::string notJpeg = a + "this picture cannot be written as a JPEG";
    const Case cases[] = {
        {"32-bit bitmap", PixelFormat::Bits32, 8, 90, folder.File("a.jpg"), notJpeg},
        {"16-bit bitmap", PixelFormat::Bits16, 8, 90, folder.File("a.jpg"), notJpeg},
        {"1-bit bitmap", PixelFormat::Bits1, 8, 90, folder.File("a.jpg"), notJpeg},
        {"negative quality", PixelFormat::Bits24, 8, -1, folder.File("a.jpg"), notJpeg},
        {"empty bitmap", PixelFormat::Bits24, 0, 90, folder.File("a.jpg"), notJpeg},
        {"folder that does not exist", PixelFormat::Bits24, 8, 90, folder.File("none/a.jpg"),
         prefix + folder.File("none/a.jpg") + "\": No such file or directory"},
        {"empty name", PixelFormat::Bits24, 8, 90, "", prefix + "\": No such file or directory"},
        {"a folder as the name", PixelFormat::Bits24, 8, 90, folder.Path(),
         prefix + folder.Path() + "\": Is a directory"},
        {"name with a NUL byte", PixelFormat::Bits24, 8, 90, folder.File("a.jpg") + std::string(1, '\0'),
         a + "the name holds a 0 byte"},
    };
    ASSERT_EQ(::mkfifo(folder.File("pipe.jpg").c_str(), 0600), 0);
    for (const CreateMode mode : {CreateMode::Replace, CreateMode::Exclusive}) {
        Dib dib(8, 8, PixelFormat::Bits24);
        EXPECT_THROW(WriteJpegBitmap(dib, folder.File("pipe.jpg"), 90, mode), JpegWriteError) << "named pipe";
        EXPECT_TRUE(NameTaken(folder.File("pipe.jpg")));
    }
    for (const Case& c : cases) {
        Dib dib(c.width, 8, c.format);
        try {
            WriteJpegBitmap(dib, c.name, c.quality);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const JpegWriteError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
        EXPECT_FALSE(NameTaken(folder.File("a.jpg"))) << c.what;
    }
}

TEST(JpegWriteTest, AWriteThatFailsPartWayLeavesNoFile) {
    Dib dib = PictureDib(300, 200, PixelFormat::Bits24);
    TempFolder folder;
    for (const CreateMode mode : {CreateMode::Replace, CreateMode::Exclusive}) {
        {
            test::FileSizeLimit limit(1000);
            try {
                WriteJpegBitmap(dib, folder.File("a.jpg"), 90, mode);
                ADD_FAILURE() << "no error";
            } catch (const JpegWriteError& error) {
                // As on a full disk: which file, and the system's reason.
                EXPECT_EQ(std::string(error.what()),
                          "Error writing JPEG to file \"" + folder.File("a.jpg") + "\": File too large");
            }
        }
        EXPECT_FALSE(NameTaken(folder.File("a.jpg")));
    }
}

TEST(JpegWriteTest, ReplaceOverwritesAnExistingFile) {
    TempFolder folder;
    folder.Write("a.jpg", "old contents");
    Dib dib = PictureDib(20, 10, PixelFormat::Bits24);
    ASSERT_TRUE(WriteJpegBitmap(dib, folder.File("a.jpg"), 80, CreateMode::Replace));
    Dib back;
    ASSERT_TRUE(ReadJpegBitmap(&back, folder.File("a.jpg"), true, 0));
    EXPECT_EQ(back.Width(), 20);
}

TEST(JpegWriteTest, ExclusiveNeverReplacesNorFollowsALink) {
    TempFolder folder;
    folder.Write("existing.jpg", "keep me");
    ASSERT_EQ(::symlink(folder.File("existing.jpg").c_str(), folder.File("link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("nowhere.jpg").c_str(), folder.File("dangling.jpg").c_str()), 0);
    Dib dib = PictureDib(20, 10, PixelFormat::Bits24);
    for (const char* name : {"existing.jpg", "link.jpg", "dangling.jpg"})
        EXPECT_THROW(WriteJpegBitmap(dib, folder.File(name), 80, CreateMode::Exclusive), JpegWriteError) << name;
    EXPECT_EQ(folder.Read("existing.jpg"), "keep me");
    EXPECT_FALSE(NameTaken(folder.File("nowhere.jpg")));
    struct stat link {};
    EXPECT_EQ(::lstat(folder.File("link.jpg").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST(JpegWriteTest, ExclusiveFileIsPrivate) {
    TempFolder folder;
    Dib dib = PictureDib(20, 10, PixelFormat::Bits24);
    ASSERT_TRUE(WriteJpegBitmap(dib, folder.File("new.jpg"), 80, CreateMode::Exclusive));
    struct stat status {};
    ASSERT_EQ(::stat(folder.File("new.jpg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u);
}

}  // namespace
}  // namespace orlenta
