// Files that end too early, in every format the generic loader reads: each
// is refused, or (when the cut spares every pixel) read whole. None may come
// out as a picture with rows of filler, which would get a score of its own.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::SamePixels;

using test::EncodeWith;

struct Format {
    const char* label;
    const char* extension;
    std::string bytes;
    // Lossless formats: the whole file must give these pixels.
    bool exact;
};

std::vector<Format> Formats() {
    const QImage picture = test::FewColourPicture(61, 47);
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const Bitmap32 photo = test::MakeTestPicture(61, 47);
    std::vector<Format> formats = {
        {"PNG", "png", EncodeWith(picture, "PNG"), true},
        {"24-bit BMP", "bmp", EncodeWith(picture, "BMP"), true},
        {"8-bit BMP", "bmp", EncodeWith(indexed, "BMP"), true},
        {"RLE8 BMP", "bmp", test::EncodeRle8Bmp(picture), true},
        {"GIF", "gif", test::EncodeGif(picture), true},
        {"TGA", "tga", test::EncodeTga(picture), true},
        {"TIFF", "tif", EncodeWith(picture, "TIFF"), true},
        {"WebP", "webp", EncodeWith(picture, "WEBP"), false},
        {"PPM", "ppm", EncodeWith(picture, "PPM"), true},
        {"PGM", "pgm", EncodeWith(picture, "PGM"), false},
        {"PBM", "pbm", EncodeWith(picture, "PBM"), false},
        {"XBM", "xbm", EncodeWith(picture, "XBM"), false},
        {"XPM", "xpm", EncodeWith(picture, "XPM"), true},
        {"WBMP", "wbmp", EncodeWith(picture, "WBMP"), false},
        {"ICO holding a BMP", "ico", EncodeWith(picture, "ICO"), true},
        {"ICO holding a PNG", "ico", test::IconFile(1, {EncodeWith(picture, "PNG")}), true},
        {"ICNS", "icns", EncodeWith(picture.scaled(32, 32), "ICNS"), false},
        {"JPEG", "jpg", test::EncodeJpeg(photo), false},
        {"CMYK JPEG", "jpg", test::EncodeJpeg(photo, 90, test::JpegKind::Cmyk), false},
    };
    // The formats read beside Qt's, each of the 4 x 3 test picture.
    for (test::FormatSample& sample : test::OwnFormatSamples())
        formats.push_back({sample.label, sample.extension, std::move(sample.bytes), false});
    return formats;
}

class CutShort : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }
    test::TempFolder folder_;
};

TEST_F(CutShort, EveryFormatIsRefusedOrReadWhole) {
    const QImage picture = test::FewColourPicture(61, 47);
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.label);
        const std::string name = folder_.File(std::string("cut.") + format.extension);
        test::WriteWholeFile(name, format.bytes);
        Bitmap32 whole;
        std::string failure;
        LoadPicture32(name, whole, failure);
        EXPECT_EQ(failure, "");
        if (!failure.empty() || whole.Empty()) continue;
        if (format.exact) {
            EXPECT_TRUE(SamePixels(whole, picture));
        }

        const size_t size = format.bytes.size();
        std::vector<size_t> cuts = {size - 1};
        for (size_t part = 1; part < 16; ++part) cuts.push_back(size * part / 16);
        for (const size_t cut : cuts) {
            test::WriteWholeFile(name, format.bytes.substr(0, cut));
            Bitmap32 dest(5, 5);
            LoadPicture32(name, dest, failure);
            if (failure.empty()) {
                EXPECT_TRUE(SamePixels(dest, whole))
                    << "cut at " << cut << " of " << size << " reads as " << dest.Width() << " x " << dest.Height();
            } else {
                EXPECT_TRUE(dest.Empty()) << "cut at " << cut;
            }
        }
    }
}

}  // namespace
}  // namespace orlenta
