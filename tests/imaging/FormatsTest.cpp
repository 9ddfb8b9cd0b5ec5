// One row per picture format that the loader reads beside Qt's: the file
// made on the spot, the size and pixels it must give, and what the same
// file cut short and one whose header claims a huge picture give instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "common/FormatFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/FileBytes.h"
#include "imaging/load/FormatProbe.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::kGreyPicture;
using test::kPicture;

constexpr const char* kDamaged = "the picture is damaged or cut short";

enum class Pixels { Colour, Grey, GreyUnderALayer, InvertedGrey, Widened5, AutodeskPalette, Close };

struct Row {
    const char* label;
    const char* name;
    std::function<std::string()> make;
    Pixels pixels;
    int width = 4, height = 3;
    // The same file with its header made to claim a huge picture, and the
    // reason expected; none where the format cannot state a size.
    std::function<std::string(std::string)> oversize;
    const char* oversizedReason = nullptr;
    // Where the cut-short form ends (0: at half the file), inside the pixels.
    size_t cutAt = 0;
};

void PatchLittle16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
void PatchBig(std::string& bytes, size_t at, uint32_t value, int size) {
    std::string big;
    for (int i = 0; i < size; ++i) big += static_cast<char>(value >> (8 * (size - 1 - i)));
    bytes.replace(at, big.size(), big);
}

constexpr const char* kHuge65535 = "the picture is larger than 200 megapixels (65535 x 65535 pixels)";

constexpr const char* kHuge30000 = "the picture is larger than 200 megapixels (30000 x 30000 pixels)";

// The general attributes' width and height, right after the block header
// (and, from version 4 on, the chunk's length).
std::string PspHuge(std::string bytes) {
    for (size_t at : {50, 54}) {
        PatchLittle16(bytes, at, 30000);
        PatchLittle16(bytes, at + 2, 0);
    }
    return bytes;
}

std::string TargaHuge(std::string bytes) {
    PatchLittle16(bytes, 12, 65535);
    PatchLittle16(bytes, 14, 65535);
    return bytes;
}

const Row kRows[] = {
    {"Targa type 2, 24 bits, bottom row first, no footer", "a.tga", [] { return test::TargaFile(2, 24, 0, false); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 2, 24 bits, top row first, footer", "a.tga", [] { return test::TargaFile(2, 24, 0x20, true); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 2, 32 bits with alpha, right to left", "a.tga", [] { return test::TargaFile(2, 32, 0x38, false); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 10 (run-length), 24 bits", "a.tga", [] { return test::TargaFile(10, 24, 0, false); }, Pixels::Colour,
     4, 3, TargaHuge, kHuge65535},
    {"Targa type 10 (run-length), 32 bits, footer", "a.tga", [] { return test::TargaFile(10, 32, 0x28, true); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 1 (colour map from index 5)", "a.tga", [] { return test::TargaFile(1, 8, 0x20, false); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 9 (run-length colour map)", "a.tga", [] { return test::TargaFile(9, 8, 0, true); }, Pixels::Colour, 4,
     3, TargaHuge, kHuge65535},
    {"Targa type 3 (grey)", "a.tga", [] { return test::TargaFile(3, 8, 0, false); }, Pixels::Grey, 4, 3, TargaHuge,
     kHuge65535},
    {"Targa type 11 (run-length grey)", "a.tga", [] { return test::TargaFile(11, 8, 0x20, false); }, Pixels::Grey, 4, 3,
     TargaHuge, kHuge65535},
    {"Targa found by content under another name", "a.bin", [] { return test::TargaFile(2, 24, 0, false); },
     Pixels::Colour, 4, 3, TargaHuge, kHuge65535},
    {"Targa type 2, 16 bits", "a.tga", [] { return test::TargaFile(2, 16, 0x20, false); }, Pixels::Widened5, 4, 3,
     TargaHuge, kHuge65535},
    {"Targa type 10 (run-length), 15 bits", "a.tga", [] { return test::TargaFile(10, 15, 0, true); }, Pixels::Widened5,
     4, 3, TargaHuge, kHuge65535},
    {"EPS with a TIFF preview (Qt's TIFF writer)", "a.eps",
     [] { return test::EpsWithTiff(test::EncodeWith(test::PictureImage(), "TIFF")); }, Pixels::Colour, 4, 3, nullptr,
     nullptr, 30 + 60},
    {"EPS with a bitmap preview section", "a.eps", [] { return test::EpsWithBitmap(); }, Pixels::InvertedGrey, 4, 3,
     [](std::string b) {
         b.replace(b.find("4 3 8 3"), 7, "20000 10001 8 10001");
         return b;
     },
     "the picture is larger than 200 megapixels (20000 x 10001 pixels)", 110},
    {"Paint Shop Pro 5 (one layer, run-length)", "a.psp", [] { return test::PaintShopProFile(3); }, Pixels::Colour, 4,
     3, PspHuge, kHuge30000},
    {"Paint Shop Pro 6/7 (two grey layers, deflated, a mask)", "a.psp", [] { return test::PaintShopProFile(4); },
     Pixels::GreyUnderALayer, 4, 3, PspHuge, kHuge30000},
    {"Paint Shop Pro 8 (full composite, plain)", "a.psp", [] { return test::PaintShopProFile(5); }, Pixels::Colour, 4,
     3, PspHuge, kHuge30000},
    {"PCX (GraphicsMagick's writer)", "a.pcx", [] { return test::MagickEncode(test::PictureImage(), "PCX"); },
     Pixels::Colour, 4, 3,
     [](std::string b) {
         PatchLittle16(b, 8, 65534);
         PatchLittle16(b, 10, 65534);
         return b;
     },
     kHuge65535, 128 + 20},
    {"SGI (GraphicsMagick's writer)", "a.sgi", [] { return test::MagickEncode(test::PictureImage(), "SGI"); },
     Pixels::Colour, 4, 3,
     [](std::string b) {
         PatchBig(b, 6, 65535, 2);
         PatchBig(b, 8, 65535, 2);
         return b;
     },
     kHuge65535},
    {"Photoshop (byte by byte)", "a.psd", test::PhotoshopFile, Pixels::Colour, 4, 3,
     [](std::string b) {
         PatchBig(b, 14, 30000, 4);
         PatchBig(b, 18, 30000, 4);
         return b;
     },
     "the picture is larger than 200 megapixels (30000 x 30000 pixels)"},
    {"Photoshop named .pdd", "a.pdd", test::PhotoshopFile, Pixels::Colour, 4, 3, nullptr, nullptr},
    {"Alias/Wavefront (byte by byte)", "a.rla", [] { return test::AliasWavefrontFile(); }, Pixels::Colour, 4, 3,
     [](std::string b) {
         PatchBig(b, 10, 32766, 2);
         PatchBig(b, 14, 32766, 2);
         return b;
     },
     "the picture is larger than 200 megapixels (32767 x 32767 pixels)"},
    {"Dr. Halo (byte by byte, known by its name only)", "a.cut", test::DrHaloFile, Pixels::Grey, 4, 3,
     [](std::string b) {
         PatchLittle16(b, 0, 65535);
         PatchLittle16(b, 2, 65535);
         return b;
     },
     kHuge65535},
    {"Autodesk Animator (byte by byte)", "a.cel", [] { return test::AutodeskFile(); }, Pixels::AutodeskPalette, 4, 3,
     [](std::string b) {
         PatchLittle16(b, 2, 65535);
         PatchLittle16(b, 4, 65535);
         return b;
     },
     kHuge65535},
    // Photo-CD holds fixed sizes; the writer stores the 768 x 512 base.
    {"Kodak Photo-CD (GraphicsMagick's writer)", "a.pcd",
     [] { return test::MagickEncode(test::PictureImage().scaled(768, 512), "PCD"); }, Pixels::Close, 768, 512, nullptr,
     nullptr},
};

uint32_t Expected(Pixels kind, int x, int y) {
    switch (kind) {
        case Pixels::Grey: return 0xFF000000u | kGreyPicture[y][x] * 0x010101u;
        case Pixels::GreyUnderALayer:
            return x == 1 && y == 1 ? 0xFFEEEEEEu : 0xFF000000u | kGreyPicture[y][x] * 0x010101u;
        case Pixels::InvertedGrey: return 0xFF000000u | (255 - kGreyPicture[y][x]) * 0x010101u;
        case Pixels::Widened5: {
            // kPicture cut to five bits a channel and widened back by
            // repeating the top three bits: 0x80 -> 16 -> 0x84, 0x12 -> 2 -> 0x10.
            static constexpr uint32_t kWidened[3][4] = {
                {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
                {0xFF000000, 0xFF848484, 0xFFFFFF00, 0xFF00FFFF},
                {0xFFFF00FF, 0xFF103152, 0xFF634221, 0xFFC6C6C6},
            };
            return kWidened[y][x];
        }
        case Pixels::AutodeskPalette: {
            // Six bits widened by repeating the top two: v * 4 + v / 16.
            const uint32_t v = kGreyPicture[y][x] / 4, widened = v * 4 + v / 16, blue = (63 - v) * 4 + (63 - v) / 16;
            return 0xFF000000u | widened << 16 | widened << 8 | blue;
        }
        default: return kPicture[y][x];
    }
}

class Formats : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }

    std::string Load(const std::string& name, const std::string& bytes, Bitmap32& dest) {
        folder_.Write(name, bytes);
        std::string failure;
        LoadPicture32(folder_.File(name), dest, failure);
        return failure;
    }

    test::TempFolder folder_;
};

TEST(FormatProbe, EachFileIsClaimedByItsFormatWhateverItsName) {
    const struct {
        const char* label;
        std::string bytes;
        PictureFormat format;
    } cases[] = {
        {"Targa", test::TargaFile(2, 24, 0, false), PictureFormat::Targa},
        {"Targa with a map", test::TargaFile(9, 8, 0x20, true), PictureFormat::Targa},
        {"TIFF", test::EncodeWith(test::PictureImage(), "TIFF"), PictureFormat::Tiff},
        {"DOS EPS", test::EpsWithTiff("II*"), PictureFormat::Eps},
        {"text EPS", test::EpsWithBitmap(), PictureFormat::Eps},
        {"PCX", test::MagickEncode(test::PictureImage(), "PCX"), PictureFormat::Pcx},
        {"Alias/Wavefront", test::AliasWavefrontFile(), PictureFormat::AliasWavefront},
        {"SGI", test::MagickEncode(test::PictureImage(), "SGI"), PictureFormat::Sgi},
        {"Photoshop", test::PhotoshopFile(), PictureFormat::Photoshop},
        {"PPM", test::EncodeWith(test::PictureImage(), "PPM"), PictureFormat::Netpbm},
        {"Autodesk", test::AutodeskFile(), PictureFormat::Autodesk},
        {"Photo-CD", test::MagickEncode(test::PictureImage().scaled(768, 512), "PCD"), PictureFormat::PhotoCd},
        {"GIF", test::EncodeGif(test::FewColourPicture(8, 8)), PictureFormat::Gif},
        {"Paint Shop Pro", test::PaintShopProFile(4), PictureFormat::PaintShopPro},
        {"PNG", test::EncodeWith(test::PictureImage(), "PNG"), PictureFormat::Png},
        // Dr. Halo files begin with their size only; icons and cursors begin
        // with two zero bytes as Targa files do, but are none.
        {"Dr. Halo", test::DrHaloFile(), PictureFormat::Unknown},
        {"icon", test::EncodeWith(test::PictureImage(), "ICO"), PictureFormat::Unknown},
        {"cursor", test::IconFile(2, {test::EncodeWith(test::PictureImage(), "PNG")}), PictureFormat::Unknown},
        {"BMP", test::EncodeWith(test::PictureImage(), "BMP"), PictureFormat::Unknown},
        {"JPEG", test::EncodeWith(test::PictureImage(), "JPEG"), PictureFormat::Unknown},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder.Write("probe.bin", c.bytes);
        const int handle = ::open(folder.File("probe.bin").c_str(), O_RDONLY);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(ProbeFormat(FileBytes(handle, static_cast<int64_t>(c.bytes.size()))), c.format);
        ::close(handle);
    }
}

TEST_F(Formats, ContentDecidesAndTheExtensionTableServesFilesWithoutAKnownHeader) {
    Bitmap32 dest;
    // A Targa under a PCX name, a Photoshop document under a Targa name.
    EXPECT_EQ(Load("really-targa.jpg.pcx", test::TargaFile(2, 24, 0, false), dest), "");
    EXPECT_EQ(dest.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Load("really-photoshop.tga", test::PhotoshopFile(), dest), "");
    EXPECT_EQ(dest.Pixel(3, 2), 0xFFC0C0C0u);
    // Dr. Halo is known by its name alone.
    EXPECT_EQ(Load("halo.jpg.cut", test::DrHaloFile(), dest), "");
    EXPECT_EQ(Load("halo.jpg", test::DrHaloFile(), dest), "this is not a picture this program can read");
    // A name of a format whose header the file lacks: that format's decoder
    // says what is wrong.
    // A file only named after a format with a signature is not a picture of
    // it (words in an SGI name once read as a 25,960 x 27,756 picture).
    for (const char* name : {"words.psp", "words.sgi", "words.pcx", "words.rla", "words.cel", "words.psd", "words.eps"})
        EXPECT_EQ(Load(name, "These are words, not a picture at all.", dest),
                  "this is not a picture this program can read")
            << name;
    // A Photo-CD's signature lies 2,048 bytes in: shorter, it was cut short.
    EXPECT_EQ(Load("words.pcd", "These are words, not a picture at all.", dest), "the picture is damaged or cut short");
    EXPECT_EQ(Load("words.pcd", std::string(3000, 'w'), dest), "this is not a picture this program can read");
    EXPECT_EQ(Load("short.tga", std::string("\0\0\x02", 3), dest), "the picture is damaged or cut short");
}

// GraphicsMagick's reader of this format put row y at y modulo the width,
// scrambling every picture taller than wide without a word.
TEST_F(Formats, AnAliasWavefrontPictureTallerThanWideKeepsItsRows) {
    Bitmap32 dest;
    ASSERT_EQ(Load("tall.rla", test::AliasWavefrontFile(true), dest), "");
    ASSERT_EQ(dest.Width(), 3);
    ASSERT_EQ(dest.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.Pixel(x, y), kPicture[x][y]) << "at " << x << ", " << y;
}

// GraphicsMagick and libtiff (under Qt's TIFF reader) report through
// handlers that print on stderr unless replaced, and Qt's Targa reader
// printed its complaints there too.
TEST_F(Formats, TheDecodersNeverPrintAndTheLibrarysWordsGoToTheLog) {
    const std::string sgi = test::MagickEncode(test::PictureImage(), "SGI");
    const std::string pcd = test::MagickEncode(test::PictureImage().scaled(768, 512), "PCD");
    // A little-endian TIFF header whose first directory lies past the end.
    const std::string lostDirectory("II*\0\x38\0\0\0", 8);
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string captured = folder_.File("stderr.txt");
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    // Qt's own warnings (here QBuffer's, when libtiff seeks past the end)
    // take Qt's channel, which each program sends to its log.
    static QStringList qtMessages;
    qtMessages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { qtMessages << text; });
    Bitmap32 dest;
    const std::string reasons[] = {
        Load("cut.sgi", sgi.substr(0, sgi.size() - 5), dest),
        Load("cut.pcd", pcd.substr(0, 3 * 2048 + 100), dest),
        Load("cut.tga", test::TargaFile(10, 24, 0, true).substr(0, 30), dest),
        Load("cut.psp", test::PaintShopProFile(4).substr(0, 200), dest),
        Load("lost.tif", lostDirectory, dest),
        Load("lost.eps", test::EpsWithTiff(lostDirectory), dest),
    };
    qInstallMessageHandler(previous);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    for (const std::string& reason : reasons) EXPECT_EQ(reason, kDamaged);
    EXPECT_EQ(test::ReadWholeFile(captured), "");
    const std::string log = test::ReadWholeFile(folder_.File("orlenta.log"));
    EXPECT_NE(log.find("GraphicsMagick: "), std::string::npos);
    EXPECT_NE(log.find("TIFF: "), std::string::npos);
}

// Found by fuzzing: 544 bytes whose one tiny layer stood on a canvas of
// 262148 x 544 pixels took seconds and a gigabyte to lay out.
TEST_F(Formats, APaintShopProCanvasFarLargerThanItsDataIsRefused) {
    std::string psp = test::PaintShopProFile(4);
    psp[52] = 0x04;  // the canvas's width: 4 + 4 x 65536
    Bitmap32 dest(5, 5);
    EXPECT_EQ(Load("vast.psp", psp, dest), kDamaged);
    EXPECT_TRUE(dest.Empty());
}

TEST_F(Formats, AnEpsFileWithoutAPreviewIsRefusedWithAReasonThatSaysSo) {
    Bitmap32 dest(5, 5);
    EXPECT_EQ(Load("drawing.eps", test::EpsWithBitmap(false), dest),
              "this PostScript file carries no preview picture, and this program does not run PostScript");
    EXPECT_TRUE(dest.Empty());
}

TEST_F(Formats, TargaAlphaIsKeptWhereTheHeaderSaysThePixelsCarryIt) {
    // 32 bits with 8 alpha bits: the fourth byte; 16 bits with 1: the top bit.
    std::string tga = test::TargaFile(2, 32, 0x08, false);
    tga[18 + 3 + 3] = 0x40;  // the alpha of the first pixel stored (bottom row, left)
    Bitmap32 dest;
    ASSERT_EQ(Load("alpha.tga", tga, dest), "");
    EXPECT_EQ(dest.Pixel(0, 2), 0x40FF00FFu);
    EXPECT_EQ(dest.Pixel(1, 2), 0xFF123456u);
    std::string tga16 = test::TargaFile(2, 16, 0x01, false);
    tga16[18 + 3 + 1] &= 0x7F;  // first stored pixel: transparent
    ASSERT_EQ(Load("alpha16.tga", tga16, dest), "");
    EXPECT_EQ(dest.Pixel(0, 2), 0x00FF00FFu);
    EXPECT_EQ(dest.Pixel(1, 2), 0xFF103152u);
    // Without alpha bits, the same top bit means nothing.
    ASSERT_EQ(Load("plain16.tga", test::TargaFile(2, 16, 0x00, false), dest), "");
    EXPECT_EQ(dest.Pixel(0, 2), 0xFFFF00FFu);
}

TEST_F(Formats, EachFormatGivesItsPictureAndRefusesItsDamagedForms) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        const std::string bytes = row.make();
        Bitmap32 dest;
        ASSERT_EQ(Load(row.name, bytes, dest), "");
        ASSERT_EQ(dest.Width(), row.width);
        ASSERT_EQ(dest.Height(), row.height);
        if (row.pixels == Pixels::Close) {
            // Photo-CD stores luma and half-size chroma: colours come back near.
            const uint32_t centre = dest.Pixel(row.width / 8, row.height / 6);
            EXPECT_GT(qRed(centre), 200);
            EXPECT_LT(qGreen(centre), 60);
            EXPECT_LT(qBlue(centre), 60);
        } else {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(dest.Pixel(x, y), Expected(row.pixels, x, y)) << "at " << x << ", " << y;
        }

        Bitmap32 cut(5, 5);
        EXPECT_EQ(Load(row.name, bytes.substr(0, row.cutAt ? row.cutAt : bytes.size() / 2), cut), kDamaged);
        EXPECT_TRUE(cut.Empty());
        if (!row.oversize) continue;
        Bitmap32 huge(5, 5);
        EXPECT_EQ(Load(row.name, row.oversize(bytes), huge), row.oversizedReason);
        EXPECT_TRUE(huge.Empty());
    }
}

}  // namespace
}  // namespace orlenta
