#include "common/PictureFixtures.h"

#include <QBuffer>
#include <algorithm>
#include <stdexcept>

namespace orlenta::test {

namespace {

void PutLittle(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// Picture as 8-bit indices into a colour table of exactly its colours.
QImage Indexed(const QImage& picture) {
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (indexed.pixel(x, y) != picture.pixel(x, y)) throw std::runtime_error("more than 256 colours");
    return indexed;
}

}  // namespace

QImage FewColourPicture(int width, int height) {
    static const QRgb kColours[] = {0xFF000000, 0xFFFFFFFF, 0xFFC02010, 0xFF10A040, 0xFF2040E0, 0xFFF0D020,
                                    0xFF808080, 0xFF603010, 0xFF20C0C0, 0xFFE060A0, 0xFF405020, 0xFFA0A0F0};
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, kColours[(x / 3 + y / 5 * 7 + (x * y) % 5) % 12]);
    return picture;
}

std::string EncodeWith(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format)) throw std::runtime_error(std::string("cannot write ") + format);
    return bytes.toStdString();
}

std::string EncodeGif(const QImage& picture) {
    const QImage indexed = Indexed(picture);
    std::string gif = "GIF89a";
    PutLittle(gif, picture.width(), 2);
    PutLittle(gif, picture.height(), 2);
    gif += std::string("\xF7\x00\x00", 3);  // a global table of 256 colours
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < table.size() ? table[i] : 0;
        gif += {static_cast<char>(qRed(colour)), static_cast<char>(qGreen(colour)), static_cast<char>(qBlue(colour))};
    }
    gif += ',';
    PutLittle(gif, 0, 4);
    PutLittle(gif, picture.width(), 2);
    PutLittle(gif, picture.height(), 2);
    gif += std::string("\x00\x08", 2);  // no own table; 8-bit codes
    // Nine-bit codes, the table cleared before it would need ten.
    std::string codes;
    uint32_t pending = 0;
    int pendingBits = 0;
    auto put = [&](uint32_t code) {
        pending |= code << pendingBits;
        for (pendingBits += 9; pendingBits >= 8; pendingBits -= 8, pending >>= 8) codes += static_cast<char>(pending);
    };
    constexpr uint32_t kClear = 256, kEnd = 257;
    int sinceClear = 0;
    put(kClear);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            put(indexed.pixelIndex(x, y));
            if (++sinceClear == 250) {
                put(kClear);
                sinceClear = 0;
            }
        }
    put(kEnd);
    if (pendingBits > 0) codes += static_cast<char>(pending);
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t count = std::min<size_t>(255, codes.size() - at);
        gif += static_cast<char>(count);
        gif += codes.substr(at, count);
    }
    return gif + std::string("\x00\x3B", 2);
}

std::string EncodeTga(const QImage& picture) {
    std::string tga("\x00\x00\x02", 3);
    tga += std::string(9, '\0');
    PutLittle(tga, picture.width(), 2);
    PutLittle(tga, picture.height(), 2);
    tga += std::string("\x18\x20", 2);  // 24 bits, top row first
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.pixel(x, y);
            tga +=
                {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)), static_cast<char>(qRed(colour))};
        }
    return tga + std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
}

std::string EncodeRle8Bmp(const QImage& picture) {
    const QImage indexed = Indexed(picture);
    std::string runs;
    for (int y = picture.height() - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < picture.width();) {
            int count = 1;
            while (x + count < picture.width() && count < 255 &&
                   indexed.pixelIndex(x + count, y) == indexed.pixelIndex(x, y))
                ++count;
            runs += {static_cast<char>(count), static_cast<char>(indexed.pixelIndex(x, y))};
            x += count;
        }
        runs += std::string("\x00\x00", 2);  // end of line
    }
    runs += std::string("\x00\x01", 2);  // end of picture
    const uint32_t pixelsAt = 14 + 40 + 256 * 4;
    std::string bmp = "BM";
    PutLittle(bmp, pixelsAt + static_cast<uint32_t>(runs.size()), 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, pixelsAt, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, picture.width(), 4);
    PutLittle(bmp, picture.height(), 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 8, 2);
    PutLittle(bmp, 1, 4);  // RLE8
    PutLittle(bmp, static_cast<uint32_t>(runs.size()), 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 256, 4);
    PutLittle(bmp, 0, 4);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < 256; ++i) PutLittle(bmp, i < table.size() ? table[i] & 0xFFFFFFu : 0u, 4);
    return bmp + runs;
}

std::string IconFile(uint16_t type, const std::vector<std::string>& pictures, uint8_t side) {
    std::string ico("\x00\x00", 2);
    PutLittle(ico, type, 2);
    PutLittle(ico, static_cast<uint32_t>(pictures.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (const std::string& picture : pictures) {
        ico += {static_cast<char>(side), static_cast<char>(side)};
        ico += std::string("\x00\x00\x01\x00\x20\x00", 6);  // no palette, 1 plane, 32 bits
        PutLittle(ico, static_cast<uint32_t>(picture.size()), 4);
        PutLittle(ico, offset, 4);
        offset += static_cast<uint32_t>(picture.size());
    }
    for (const std::string& picture : pictures) ico += picture;
    return ico;
}

bool SamePixels(const Bitmap32& a, const Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

bool SamePixels(const Bitmap32& a, const QImage& b) {
    if (a.Width() != b.width() || a.Height() != b.height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace orlenta::test
