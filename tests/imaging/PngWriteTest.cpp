// The PNG writer: pixels read back by Qt's own PNG reader equal the bitmap's
// colours (alpha dropped) for odd sizes, and the file holds exactly the
// header and resolution chunks a screen picture needs.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/PngWriter.h"

namespace orlenta {
namespace {

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The chunks' types in file order, IDATs folded into one.
std::vector<std::string> ChunkTypes(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> types;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        if (types.empty() || type != "IDAT" || types.back() != "IDAT") types.push_back(type);
        at += 12 + Be32(bytes, at);
    }
    return types;
}

TEST(PngWrite, ColoursComeBackWithoutAlphaAndTheChunksAreTheScreensOnes) {
    Bitmap32 bitmap(3, 2);
    const uint32_t pixels[] = {0xFF007F00, 0x80FFFF00, 0x00FF0000, 0xFF000000, 0x12345678, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i) bitmap.SetPixel(i % 3, i / 3, pixels[i]);
    const std::vector<uint8_t> bytes = EncodePngRgb(bitmap);

    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), signature);
    // IHDR: 3 x 2, 8 bits, colour type 2 (RGB), deflate, adaptive filters, not interlaced.
    const std::vector<uint8_t> header = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 29), header);
    EXPECT_EQ(ChunkTypes(bytes), (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
    // pHYs right after IHDR's CRC: 3780 x 3780 dots per metre (96 dpi).
    const std::vector<uint8_t> resolution = {0, 0, 0, 9, 'p', 'H', 'Y', 's', 0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 33, bytes.begin() + 50), resolution);

    const QImage read = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_FALSE(read.hasAlphaChannel());
    const uint32_t expected[] = {0xFF007F00, 0xFFFFFF00, 0xFFFF0000, 0xFF000000, 0xFF345678, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read.pixel(i % 3, i / 3), expected[i]) << i;
}

TEST(PngWrite, EverySizeReadsBackPixelForPixel) {
    const struct { int width, height; } sizes[] = {{1, 1}, {1, 77}, {77, 1}, {13, 7}, {1200, 3}, {257, 129}};
    for (const auto& size : sizes) {
        Bitmap32 bitmap(size.width, size.height);
        // A pattern whose channels all differ from row to row and column to
        // column, so that a shifted, swapped or cut row shows.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                bitmap.SetPixel(x, y,
                                0x40000000u | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x + y * 5) & 0xFF) << 8 |
                                    uint32_t((x * 3 ^ y) & 0xFF));
        const std::vector<uint8_t> bytes = EncodePngRgb(bitmap);
        const QImage read = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
        ASSERT_EQ(read.size(), QSize(size.width, size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(read.pixel(x, y), 0xFF000000u | bitmap.Pixel(x, y))
                    << size.width << "x" << size.height << " at " << x << "," << y;
    }
}

TEST(PngWrite, AnEmptyBitmapIsRefused) { EXPECT_THROW(EncodePngRgb(Bitmap32()), std::invalid_argument); }

}  // namespace
}  // namespace orlenta
