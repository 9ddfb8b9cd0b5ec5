// The generic picture loader: formats found by content whatever the name
// says, colours and alpha as the file has them, and every failure logged
// with a reason and an empty bitmap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <functional>
#include <string>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

QImage Pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int alpha = (x + y) % 3 == 0 ? 0x40 : (x + y) % 3 == 1 ? 0xC0 : 0xFF;
            image.setPixel(x, y, qRgba(40 * x + 10, 60 * y + 5, 200 - 30 * x, alpha));
        }
    return image.convertToFormat(format);
}

QImage Palette(int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 250), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, static_cast<uint>((x + 2 * y) % 4));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(QByteArray& bytes, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A valid 1 x 1 PNG whose header claims 65,000 x 65,000 pixels (4.2
// gigapixels), with the header's checksum made right again.
std::string HugeHeaderPng() {
    QByteArray png = Encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
    // Signature (8), chunk length (4), "IHDR" at 12, width at 16, height at
    // 20, 5 more bytes of data, the checksum of type and data at 29.
    const uint32_t storedCrc = (static_cast<uint8_t>(png[29]) << 24) | (static_cast<uint8_t>(png[30]) << 16) |
                               (static_cast<uint8_t>(png[31]) << 8) | static_cast<uint8_t>(png[32]);
    EXPECT_EQ(Crc32(png.mid(12, 17)), storedCrc) << "the fixture's checksum is wrong";
    PutBigEndian(png, 16, 65000);
    PutBigEndian(png, 20, 65000);
    PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
    return png.toStdString();
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }

    std::string Log() const {
        return QFile::exists(QFile::decodeName(folder_.File("orlenta.log").c_str())) ? folder_.Read("orlenta.log")
                                                                                     : std::string();
    }

    test::TempFolder folder_;
};

TEST_F(Loader, ReadsPicturesByContentWithTheirColoursAndAlpha) {
    struct Case {
        const char* label;
        QImage picture;
        std::string fileName;
        const char* format;
        bool quoted;
    };
    const Case cases[] = {
        {"PNG named .jpg", Pattern(5, 3, QImage::Format_RGB32), "photo.jpg", "PNG", false},
        {"TIFF", Pattern(4, 6, QImage::Format_RGB32), "scan.tif", "TIFF", false},
        {"PNG with alpha", Pattern(5, 4, QImage::Format_ARGB32), "overlay.png", "PNG", false},
        {"8-bit grey PNG", Pattern(6, 2, QImage::Format_Grayscale8), "grey.png", "PNG", false},
        {"8-bit BMP with a colour table", Palette(7, 3), "palette.bmp", "BMP", false},
        {"icon", Pattern(16, 16, QImage::Format_RGB32), "mark.ico", "ICO", false},
        {"name in other scripts", Pattern(3, 3, QImage::Format_RGB32), "Фото 写真 ©.png", "PNG", false},
        {"name in double quotes", Pattern(3, 2, QImage::Format_RGB32), "quoted.png", "PNG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.picture.save(QFile::decodeName(folder_.File(c.fileName).c_str()), c.format));
        const std::string name = c.quoted ? "\"" + folder_.File(c.fileName) + "\"" : folder_.File(c.fileName);
        Bitmap32 dest;
        std::string failure = "not touched";
        LoadPicture32(name, dest, failure);
        EXPECT_EQ(failure, "");
        ASSERT_EQ(dest.Width(), c.picture.width());
        ASSERT_EQ(dest.Height(), c.picture.height());
        // QImage::pixel gives non-premultiplied 0xAARRGGBB, opaque for a
        // picture without alpha, through the colour table for 8 bits.
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x)
                ASSERT_EQ(dest.Pixel(x, y), c.picture.pixel(x, y)) << "at " << x << ", " << y;
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(Loader, ReadsAPictureAboveQtsDefaultAllocationLimit) {
    // 6000 x 6000 decodes to 144 MB, above the 128 MB that Qt's readers
    // allow by default; the program's own limit is 200 megapixels.
    QImage picture(6000, 6000, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.setPixel(5999, 5999, qRgb(1, 2, 3));
    ASSERT_TRUE(picture.save(QFile::decodeName(folder_.File("large.png").c_str()), "PNG"));
    picture = QImage();
    Bitmap32 dest;
    std::string failure;
    LoadPicture32(folder_.File("large.png"), dest, failure);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(dest.Width(), 6000);
    ASSERT_EQ(dest.Height(), 6000);
    EXPECT_EQ(dest.Pixel(0, 0), 0xFF0AC81Eu);
    EXPECT_EQ(dest.Pixel(5999, 5999), 0xFF010203u);
}

TEST_F(Loader, FailuresLeaveTheBitmapEmptyAndAreLoggedWithAReason) {
    struct Case {
        const char* label;
        std::function<std::string(const test::TempFolder&)> make;  // gives the name to load
        const char* logged;
        const char* reason;
    };
    const Case cases[] = {
        {"missing file", [](auto& f) { return f.File("absent.png"); }, "File is not found", "the file does not exist"},
        {"missing file in quotes", [](auto& f) { return "\"" + f.File("absent.png") + "\""; }, "File is not found",
         "the file does not exist"},
        {"folder", [](auto& f) { return f.Path(); }, "File is not found", "this is a folder, not a picture file"},
        {"name with a NUL byte in front of a real file's name",
         [](auto& f) {
             f.Write("real.png", Encoded(Pattern(4, 4, QImage::Format_RGB32), "PNG").toStdString());
             return f.File("real.png") + std::string("\0.txt", 5);
         },
         "File is not found", "the file does not exist"},
        {"garbage named .jpg",
         [](auto& f) {
             f.Write("notes.jpg", "These are words, not a picture at all.\n");
             return f.File("notes.jpg");
         },
         "Loading error", "this is not a picture this program can read"},
        {"empty file",
         [](auto& f) {
             f.Write("empty.png", "");
             return f.File("empty.png");
         },
         "Loading error", "the file is empty"},
        {"PNG cut short",
         [](auto& f) {
             const QByteArray png = Encoded(Pattern(200, 100, QImage::Format_RGB32), "PNG");
             f.Write("cut.png", png.left(png.size() * 6 / 10).toStdString());
             return f.File("cut.png");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"JPEG cut short (Qt's reader would fill it with grey)",
         [](auto& f) {
             const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(160, 120));
             f.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
             return f.File("cut.jpg");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"CMYK JPEG cut short",
         [](auto& f) {
             const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(160, 120), 90, test::JpegKind::Cmyk);
             f.Write("cutcmyk.jpg", jpeg.substr(0, jpeg.size() / 2));
             return f.File("cutcmyk.jpg");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"named pipe (reading it would wait forever)",
         [](auto& f) {
             ::mkfifo(f.File("pipe.png").c_str(), 0600);
             return f.File("pipe.png");
         },
         "Loading error", "this is not a regular file"},
        {"metafile",
         [](auto& f) {
             f.Write("drawing.wmf", std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x10\x00\x10\x00", 14));
             return f.File("drawing.wmf");
         },
         "Loading error", "this is not a picture this program can read"},
        {"TGA whose footer follows too few pixels",
         [](auto& f) {
             const std::string tga = test::EncodeTga(test::FewColourPicture(40, 30));
             f.Write("short.tga", tga.substr(0, 18 + 40 * 3 * 10) + tga.substr(tga.size() - 26));
             return f.File("short.tga");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"MNG animation (named .jpg)",
         [](auto& f) {
             // The signature, then the end chunk: what the reader probes.
             f.Write("anim.jpg", std::string("\x8aMNG\r\n\x1a\n\0\0\0\0MEND\x21\x20\xf7\xd5", 20));
             return f.File("anim.jpg");
         },
         "Loading error", "this program does not read MNG animations"},
        // Found by fuzzing: 29-byte GIFs whose frames state far more than
        // their data holds; Qt took seconds and hundreds of megabytes to
        // fill the first out to 274 x 91708 pixels of one colour.
        {"GIF frame far larger than its data (fuzzing)",
         [](auto& f) {
             f.Write("bomb.gif", std::string("GIF89a\x12\x01\0\0\0\0\xff\x2c\x02\x37\x0a\xb2\x35\x35\x32"
                                             "\xb4\x0a\0\x31\xd3\0\xff\x3b",
                                             29));
             return f.File("bomb.gif");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"GIF without its version, frame larger than its data (fuzzing)",
         [](auto& f) {
             f.Write("bomb2.gif", std::string("GIF\0\0\0\0\0\xf5\0\x40\0\xff\x2c\x0a\x37\x0a\x32\xff\xff\x5f"
                                              "\x40\0\x01\xf1\x61\x05\0\x3b",
                                              29));
             return f.File("bomb2.gif");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"no GIF signature, named .gif (fuzzing)",
         [](auto& f) {
             f.Write("bomb3.gif", std::string("\x01\0\0\0\0\0\0\x4c\xff\x01\0\0\xff\x2c\x02\x38\x0a\x35\x35"
                                              "\x32\x12\x20\x0a\0\x2e\xd3\x01\xff\x3b",
                                              29));
             return f.File("bomb3.gif");
         },
         "Loading error", "the picture is damaged or cut short"},
        {"PNG header of 65000 x 65000",
         [](auto& f) {
             f.Write("huge.png", HugeHeaderPng());
             return f.File("huge.png");
         },
         "Loading error", "the picture is larger than 200 megapixels (65000 x 65000 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = c.make(folder_);
        std::string unquoted = name;
        std::erase(unquoted, '"');
        const std::string logBefore = Log();
        Bitmap32 dest(5, 5);
        std::string failure;
        LoadPicture32(name, dest, failure);
        EXPECT_EQ(dest.Width(), 0);
        EXPECT_EQ(dest.Height(), 0);
        EXPECT_EQ(failure, c.reason);
        const std::string added = Log().substr(logBefore.size());
        EXPECT_NE(added.find(": " + unquoted + ": " + c.logged + " ["), std::string::npos) << added;
        EXPECT_EQ(added.find('\n'), added.size() - 1) << "one line: " << added;
    }
}

// The JPEG reader refuses four channels; the generic loader still shows it.
TEST_F(Loader, AWholeCmykJpegLoads) {
    folder_.Write("cmyk.jpg", test::EncodeJpeg(test::MakeTestPicture(40, 30), 95, test::JpegKind::Cmyk));
    Bitmap32 dest;
    std::string failure;
    LoadPicture32(folder_.File("cmyk.jpg"), dest, failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(dest.Width(), 40);
    EXPECT_EQ(dest.Height(), 30);
}

TEST_F(Loader, AnEmptyNameLoadsNothingAndLogsNothing) {
    for (const std::string name : {"", "\"\"", "\"\"\""}) {
        Bitmap32 dest(5, 5);
        std::string failure;
        LoadPicture32(name, dest, failure);
        EXPECT_TRUE(dest.Width() == 0 && dest.Height() == 0) << name;
        EXPECT_EQ(failure, "no file name was given");
    }
    EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace orlenta
