// Tiny files whose header claims a picture above the size limits, one per
// format the loaders know: each is refused with a clear reason, and nothing
// of the claimed size is ever allocated (the peak of the process's virtual
// memory stays put, so even an allocation that is never touched shows).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

// 200,020,000 pixels: just above the 200-megapixel limit, and small enough
// (800 MB at 4 bytes a pixel) that Qt's own allocation limit would let it
// through: only the size check stands in the way.
constexpr uint32_t kJustAboveWidth = 20000;
constexpr uint32_t kJustAboveHeight = 10001;
// The largest growth of the peak that one refused load may cause: the
// decoders' own tables and buffers (and the sanitizers' bookkeeping), never
// a picture above the limit at 8 or 32 bits a pixel (200 MB, 800 MB). A
// one-bit picture of that size (25 MB) cannot be told from buffers here.
constexpr int64_t kAllowedPeakGrowthKb = 128 * 1024;

// The peak virtual size of this process, from /proc/self/status.
int64_t PeakVirtualKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
    return -1;
}

void PutLittle(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

void PutBig(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string Jpeg(uint32_t width, uint32_t height) {
    std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(8, 8));
    test::PatchJpegFrameSize(jpeg, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    return jpeg;
}

// A valid 1 x 1 PNG with the size in its header (and the header's checksum)
// rewritten: signature 8 bytes, then length, "IHDR" at 12, width at 16,
// height at 20, the checksum of type and data at 29.
std::string Png(uint32_t width, uint32_t height) {
    std::string png = Encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
    PutBig(png, 16, width);
    PutBig(png, 20, height);
    PutBig(png, 29, Crc32(png.substr(12, 17)));
    return png;
}

// A 24-bit Windows bitmap header and three pixel bytes.
std::string Bmp(uint32_t width, uint32_t height) {
    std::string bmp = "BM";
    PutLittle(bmp, 57, 4);  // file size
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 54, 4);  // pixels start
    PutLittle(bmp, 40, 4);  // info header size
    PutLittle(bmp, width, 4);
    PutLittle(bmp, height, 4);
    PutLittle(bmp, 1, 2);   // planes
    PutLittle(bmp, 24, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) PutLittle(bmp, 0, 4);
    return bmp + std::string("\x10\x20\x30", 3);
}

// A GIF with a two-colour table and one image of the claimed size holding
// the codes of a single pixel.
std::string Gif(uint32_t width, uint32_t height) {
    std::string gif = "GIF89a";
    PutLittle(gif, width, 2);
    PutLittle(gif, height, 2);
    gif += std::string("\x80\x00\x00\x00\x00\x00\xff\xff\xff\x2c\x00\x00\x00\x00", 14);
    PutLittle(gif, width, 2);
    PutLittle(gif, height, 2);
    return gif + std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
}

// A little-endian TIFF of one strip of 8-bit grey, nine tags.
std::string Tiff(uint32_t width, uint32_t height) {
    std::string tiff = "II*";
    tiff += '\0';
    PutLittle(tiff, 8, 4);  // the first directory
    const int tags = 9;
    const uint32_t dataAt = 8 + 2 + tags * 12 + 4;
    PutLittle(tiff, tags, 2);
    auto tag = [&](uint16_t id, uint16_t type, uint32_t value) {
        PutLittle(tiff, id, 2);
        PutLittle(tiff, type, 2);
        PutLittle(tiff, 1, 4);
        PutLittle(tiff, value, 4);
    };
    const uint16_t kShort = 3, kLong = 4;
    tag(256, kLong, width);
    tag(257, kLong, height);
    tag(258, kShort, 8);  // bits per sample
    tag(259, kShort, 1);  // no compression
    tag(262, kShort, 1);  // black is zero
    tag(273, kLong, dataAt);
    tag(277, kShort, 1);  // samples per pixel
    tag(278, kLong, height);
    tag(279, kLong, width * height);  // what the strip would need
    PutLittle(tiff, 0, 4);            // no further directory
    return tiff + std::string(16, '\x7f');
}

// A lossless WebP header (VP8L): 14 bits each for width - 1 and height - 1.
std::string WebP(uint32_t width, uint32_t height) {
    std::string chunk = "\x2f";
    PutLittle(chunk, (width - 1) | (height - 1) << 14, 4);
    chunk += std::string(11, '\0');
    std::string webp = "RIFF";
    PutLittle(webp, static_cast<uint32_t>(4 + 8 + chunk.size()), 4);
    webp += "WEBPVP8L";
    PutLittle(webp, static_cast<uint32_t>(chunk.size()), 4);
    return webp + chunk;
}

// An uncompressed 24-bit Targa, top-down.
std::string Tga(uint32_t width, uint32_t height) {
    std::string tga("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    PutLittle(tga, width, 2);
    PutLittle(tga, height, 2);
    return tga + std::string("\x18\x20\x10\x20\x30", 5);
}

std::string Netpbm(const char* magic, uint32_t width, uint32_t height) {
    return std::string(magic) + "\n" + std::to_string(width) + " " + std::to_string(height) +
           (std::string(magic) == "P4" ? "\n" : "\n255\n") + std::string(12, '\x55');
}

std::string Xbm(uint32_t width, uint32_t height) {
    return "#define huge_width " + std::to_string(width) + "\n#define huge_height " + std::to_string(height) +
           "\nstatic char huge_bits[] = {\n0x00, 0xff, };\n";
}

std::string Xpm(uint32_t width, uint32_t height) {
    return "/* XPM */\nstatic char *huge[] = {\n\"" + std::to_string(width) + " " + std::to_string(height) +
           " 1 1\",\n\"a c #102030\",\n\"aaaa\"\n};\n";
}

// A wireless bitmap: type 0, no fixed header, then width and height as
// big-endian base-128 numbers.
std::string Wbmp(uint32_t width, uint32_t height) {
    std::string wbmp("\x00\x00", 2);
    for (uint32_t side : {width, height}) {
        std::string digits;
        for (uint32_t v = side; v > 0 || digits.empty(); v >>= 7) digits.insert(digits.begin(), char(v & 0x7F));
        for (size_t i = 0; i + 1 < digits.size(); ++i) digits[i] = static_cast<char>(digits[i] | 0x80);
        wbmp += digits;
    }
    return wbmp + std::string(8, '\x0f');
}

// An icon directory (Type 1 icon, 2 cursor) whose entries all say 16 x 16,
// holding Pictures one after the other.
std::string IconDirectory(uint16_t type, const std::vector<std::string>& pictures) {
    std::string ico("\x00\x00", 2);
    PutLittle(ico, type, 2);
    PutLittle(ico, static_cast<uint32_t>(pictures.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (const std::string& picture : pictures) {
        ico += std::string("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
        PutLittle(ico, static_cast<uint32_t>(picture.size()), 4);
        PutLittle(ico, offset, 4);
        offset += static_cast<uint32_t>(picture.size());
    }
    for (const std::string& picture : pictures) ico += picture;
    return ico;
}

// The BMP data of an icon: an info header without the file header, whose
// height counts the colour rows and the mask rows, and a few pixel bytes.
std::string IconBmp(uint32_t width, uint32_t height) {
    std::string bmp;
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, width, 4);
    PutLittle(bmp, 2 * height, 4);
    PutLittle(bmp, 1, 2);   // planes
    PutLittle(bmp, 32, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) PutLittle(bmp, 0, 4);
    return bmp + std::string(64, '\x40');
}

// An Apple icon file of one 1024 x 1024 entry ("ic10") holding Png, after
// the table of contents that lists it (as Qt's own writer puts it).
std::string Icns(const std::string& png) {
    std::string entry = "ic10" + std::string(4, '\0') + png;
    PutBig(entry, 4, static_cast<uint32_t>(entry.size()));
    std::string contents = "TOC " + std::string(4, '\0') + entry.substr(0, 8);
    PutBig(contents, 4, static_cast<uint32_t>(contents.size()));
    std::string icns = "icns" + std::string(4, '\0') + contents + entry;
    PutBig(icns, 4, static_cast<uint32_t>(icns.size()));
    return icns;
}

// MNG: its signature, the canvas (MHDR), then one PNG picture's chunks.
std::string Mng(uint32_t canvasWidth, uint32_t canvasHeight, uint32_t width, uint32_t height) {
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes(4, '\0');
        PutBig(bytes, 0, static_cast<uint32_t>(data.size()));
        bytes += type + data + std::string(4, '\0');
        PutBig(bytes, bytes.size() - 4, Crc32(type + data));
        return bytes;
    };
    std::string header(28, '\0');
    PutBig(header, 0, canvasWidth);
    PutBig(header, 4, canvasHeight);
    PutBig(header, 8, 1);  // ticks per second
    return std::string("\x8aMNG\r\n\x1a\n", 8) + chunk("MHDR", header) +
           Png(width, height).substr(8, std::string::npos) + chunk("MEND", "");
}

// Where a made file (a picture of 4 x 3) states its sides: each a number of
// Size bytes at its place, big- or little-endian, less Less (1 where the
// format stores the place of the last pixel).
struct StatedSides {
    std::function<std::string()> make;
    size_t widthAt, heightAt;
    int size;
    bool big;
    uint32_t less = 0;
};

void PutNumber(std::string& b, size_t at, uint32_t v, int size, bool big) {
    for (int i = 0; i < size; ++i)
        b[at + static_cast<size_t>(big ? size - 1 - i : i)] = static_cast<char>(v >> (8 * i));
}

// The made file, its header made to state Width x Height.
std::function<std::string(uint32_t, uint32_t)> Restated(const StatedSides& sides) {
    return [sides](uint32_t width, uint32_t height) {
        std::string bytes = sides.make();
        PutNumber(bytes, sides.widthAt, width - sides.less, sides.size, sides.big);
        PutNumber(bytes, sides.heightAt, height - sides.less, sides.size, sides.big);
        return bytes;
    };
}

const auto PcxOf = Restated({[] { return test::MagickEncode(test::PictureImage(), "PCX"); }, 8, 10, 2, false, 1});
const auto SgiOf = Restated({[] { return test::MagickEncode(test::PictureImage(), "SGI"); }, 6, 8, 2, true});
const auto PsdOf = Restated({test::PhotoshopFile, 18, 14, 4, true});
const auto RlaOf = Restated({[] { return test::AliasWavefrontFile(); }, 10, 14, 2, true, 1});
const auto CutOf = Restated({test::DrHaloFile, 0, 2, 2, false});
const auto CelOf = Restated({[] { return test::AutodeskFile(); }, 2, 4, 2, false});
const auto PspOf = Restated({[] { return test::PaintShopProFile(4); }, 50, 54, 4, false});

struct Format {
    const char* label;
    const char* extension;
    std::function<std::string(uint32_t, uint32_t)> make;
    // The largest size the format can state (or 65000 where it can state
    // more), refused by every path.
    uint32_t hugeWidth, hugeHeight;
    // A size just above the limit that the format can state.
    uint32_t aboveWidth, aboveHeight;
    // Qt's reader tells the size just above the limit from the header, so
    // the loader's refusal names it. Without it, the refusal is the
    // decoder's own or Qt's allocation limit's.
    bool sizeFromHeader;
};

const Format kFormats[] = {
    // Qt's JPEG reader does not tell these sizes; the loader asks the
    // program's own JPEG reader for the header first.
    {"JPEG", "jpg", Jpeg, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"PNG", "png", Png, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"BMP", "bmp", Bmp, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"GIF", "gif", Gif, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"TIFF", "tif", Tiff, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    // Its sides stop at 16384: 16384 x 12208 is 200,015,872 pixels.
    {"WebP", "webp", WebP, 16384, 16384, 16384, 12208, true},
    {"TGA", "tga", Tga, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"PCX", "pcx", PcxOf, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"SGI", "sgi", SgiOf, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"Photoshop", "psd", PsdOf, 30000, 30000, kJustAboveWidth, kJustAboveHeight, true},
    {"Alias/Wavefront", "rla", RlaOf, 32767, 32767, kJustAboveWidth, kJustAboveHeight, true},
    {"Dr. Halo", "cut", CutOf, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"Paint Shop Pro", "psp", PspOf, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"Autodesk Animator", "cel", CelOf, 65535, 65535, kJustAboveWidth, kJustAboveHeight, true},
    {"PPM", "ppm", [](uint32_t w, uint32_t h) { return Netpbm("P6", w, h); }, 65000, 65000, kJustAboveWidth,
     kJustAboveHeight, true},
    {"PGM", "pgm", [](uint32_t w, uint32_t h) { return Netpbm("P5", w, h); }, 65000, 65000, kJustAboveWidth,
     kJustAboveHeight, true},
    {"PBM", "pbm", [](uint32_t w, uint32_t h) { return Netpbm("P4", w, h); }, 65000, 65000, kJustAboveWidth,
     kJustAboveHeight, true},
    {"XBM", "xbm", Xbm, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"XPM", "xpm", Xpm, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"WBMP", "wbmp", Wbmp, 65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    // Icon files: the directory says 16 x 16; the decoder goes by the header
    // of the picture inside, so the loader reads that header first.
    {"ICO holding a PNG", "ico", [](uint32_t w, uint32_t h) { return IconDirectory(1, {Png(w, h)}); }, 65000, 65000,
     kJustAboveWidth, kJustAboveHeight, true},
    {"CUR holding a PNG", "cur", [](uint32_t w, uint32_t h) { return IconDirectory(2, {Png(w, h)}); }, 65000, 65000,
     kJustAboveWidth, kJustAboveHeight, true},
    {"ICO holding a BMP", "ico", [](uint32_t w, uint32_t h) { return IconDirectory(1, {IconBmp(w, h)}); }, 65000, 65000,
     kJustAboveWidth, kJustAboveHeight, true},
    {"ICO whose second picture is the huge one", "ico",
     [](uint32_t w, uint32_t h) {
         return IconDirectory(1, {Png(16, 16), Png(w, h)});
     },
     65000, 65000, kJustAboveWidth, kJustAboveHeight, true},
    {"ICNS holding a PNG", "icns", [](uint32_t w, uint32_t h) { return Icns(Png(w, h)); }, 65000, 65000,
     kJustAboveWidth, kJustAboveHeight, true},
    // MNG animations are refused whatever they state: their chunks can make
    // pictures in memory that no header announces.
    {"MNG canvas", "mng", [](uint32_t w, uint32_t h) { return Mng(w, h, 1, 1); }, 65000, 65000, kJustAboveWidth,
     kJustAboveHeight, false},
    {"MNG of a 1 x 1 canvas around a huge picture", "mng", [](uint32_t w, uint32_t h) { return Mng(1, 1, w, h); },
     65000, 65000, kJustAboveWidth, kJustAboveHeight, false},
};

std::string LimitReason(uint32_t width, uint32_t height) {
    return "the picture is larger than 200 megapixels (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels)";
}

class HugeHeader : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }

    // Loads Bytes through the generic loader; the bitmap must end empty and
    // the process's peak must not grow by the picture.
    std::string LoadRefused(const std::string& name, const std::string& bytes) {
        folder_.Write(name, bytes);
        Bitmap32 dest(5, 5);
        std::string failure;
        const int64_t peakBefore = PeakVirtualKb();
        LoadPicture32(folder_.File(name), dest, failure);
        const int64_t peakAfter = PeakVirtualKb();
        EXPECT_TRUE(dest.Empty()) << dest.Width() << " x " << dest.Height();
        EXPECT_LT(peakAfter - peakBefore, kAllowedPeakGrowthKb) << "a large allocation";
        return failure;
    }

    test::TempFolder folder_;
};

TEST_F(HugeHeader, EveryFormatIsRefusedBeforeThePictureIsAllocated) {
    ASSERT_GT(PeakVirtualKb(), 0);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.label);
        const std::string name = std::string("huge.") + format.extension;
        // Past what most readers accept at all: some refuse it themselves.
        EXPECT_NE(LoadRefused(name, format.make(format.hugeWidth, format.hugeHeight)), "");
        if (format.aboveWidth == 0) continue;
        const std::string justAbove = LoadRefused(name, format.make(format.aboveWidth, format.aboveHeight));
        if (format.sizeFromHeader)
            EXPECT_EQ(justAbove, LimitReason(format.aboveWidth, format.aboveHeight));
        else
            EXPECT_NE(justAbove, "");
    }
}

TEST_F(HugeHeader, TheSameFilesUnderAnotherExtensionAreFoundByContentAndRefused) {
    for (const Format& format : kFormats) {
        // Qt's WBMP reader does not probe; Dr. Halo files have no header to
        // know them by.
        const std::string extension = format.extension;
        if (!format.sizeFromHeader || extension == "wbmp" || extension == "cut") continue;
        SCOPED_TRACE(format.label);
        EXPECT_EQ(LoadRefused("huge.bin", format.make(format.aboveWidth, format.aboveHeight)),
                  LimitReason(format.aboveWidth, format.aboveHeight));
    }
}

TEST_F(HugeHeader, TheJpegReaderRefusesAtEveryScaleAndLeavesTheBitmapAlone) {
    for (const auto& [width, height] : {std::pair{kJustAboveWidth, kJustAboveHeight}, std::pair{65000u, 65000u}}) {
        folder_.Write("huge.jpg", Jpeg(width, height));
        for (uint8_t scale : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " at scale " + std::to_string(scale));
            Dib bitmap(3, 2, PixelFormat::Bits24);
            const int64_t peakBefore = PeakVirtualKb();
            EXPECT_FALSE(ReadJpegBitmap(&bitmap, folder_.File("huge.jpg"), true, scale));
            EXPECT_LT(PeakVirtualKb() - peakBefore, kAllowedPeakGrowthKb);
            EXPECT_EQ(bitmap.Width(), 3);
            EXPECT_EQ(bitmap.Height(), 2);
        }
    }
}

}  // namespace
}  // namespace orlenta
