#include "imaging/load/PictureCompleteness.h"

#include <cstdlib>
#include <string>

#include "imaging/bitmap/PictureLimits.h"

namespace orlenta {

namespace {

constexpr int64_t kBmpFileHeaderBytes = 14;

enum BmpCompression : uint32_t { kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3, kBmpAlphaBitFields = 6 };

// An RLE stream: pairs of a count and a value, or 0 and an escape (0 end of
// line, 1 end of picture, 2 a move by two more bytes, else that many
// literal pixels padded to an even number of bytes). Complete when the end
// of the picture comes before the end of the file.
bool RleComplete(const FileBytes& file, int64_t offset, bool fourBits) {
    FileCursor cursor(file, offset);
    uint8_t count = 0, value = 0;
    while (cursor.Byte(count) && cursor.Byte(value)) {
        if (count != 0) continue;
        if (value == 1) return true;
        if (value == 0) continue;
        if (value == 2) {
            if (!cursor.Skip(2)) return false;
            continue;
        }
        const int64_t literal = fourBits ? (value + 1) / 2 : value;
        if (!cursor.Skip(literal + (literal & 1))) return false;
    }
    return false;
}

// The file header ("BM", size, reserved, offset of the pixels), then the
// info header: a 12-byte core header of 16-bit sides, or one of 40 bytes
// and more with signed 32-bit sides and the compression.
bool BmpComplete(const FileBytes& file) {
    constexpr size_t kCoreHeaderEnd = kBmpFileHeaderBytes + 12;
    constexpr size_t kInfoHeaderEnd = kBmpFileHeaderBytes + 20;  // up to the compression
    const std::string header = file.At(0, kInfoHeaderEnd);
    if (header.size() < kCoreHeaderEnd || header.compare(0, 2, "BM") != 0) return true;
    const int64_t pixelsAt = Little32(header, 10);
    const uint32_t infoSize = Little32(header, 14);
    int64_t width = 0, height = 0, bitsPerPixel = 0;
    uint32_t compression = kBmpRgb;
    if (infoSize == 12) {
        width = Little16(header, 18);
        height = Little16(header, 20);
        bitsPerPixel = Little16(header, 24);
    } else if (infoSize >= 40 && header.size() == kInfoHeaderEnd) {
        width = std::llabs(static_cast<int32_t>(Little32(header, 18)));
        height = std::llabs(static_cast<int32_t>(Little32(header, 22)));
        bitsPerPixel = Little16(header, 28);
        compression = Little32(header, 30);
    } else {
        return true;
    }
    // Sizes above the limits are refused before this; odd depths by the decoder.
    if (!PictureSizeAllowed(width, height) || bitsPerPixel > 64) return true;
    switch (compression) {
        case kBmpRgb:
        case kBmpBitFields:
        case kBmpAlphaBitFields: {
            const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
            return pixelsAt + rowBytes * height <= file.Size();
        }
        case kBmpRle8: return RleComplete(file, pixelsAt, false);
        case kBmpRle4: return RleComplete(file, pixelsAt, true);
        default: return true;
    }
}

// GIF: signature and screen (13 bytes, a global colour table when the top
// bit of byte 10 says so), then blocks: extensions (0x21) and the first
// picture (0x2C: 9 bytes, its own colour table, the code size), each
// followed by data sub-blocks up to an empty one.
bool ColourTable(FileCursor& cursor, uint8_t flags) {
    return !(flags & 0x80) || cursor.Skip(3 * (int64_t{2} << (flags & 7)));
}

bool SubBlocksComplete(FileCursor& cursor) {
    uint8_t length = 0;
    while (cursor.Byte(length))
        if (length == 0 || !cursor.Skip(length)) return length == 0;
    return false;
}

bool GifComplete(const FileBytes& file) {
    const std::string screen = file.At(0, 13);
    if (screen.size() < 13) return false;
    FileCursor cursor(file, 13);
    if (!ColourTable(cursor, static_cast<uint8_t>(screen[10]))) return false;
    uint8_t block = 0;
    while (cursor.Byte(block)) {
        std::string descriptor;
        switch (block) {
            case 0x21:
                if (!cursor.Skip(1) || !SubBlocksComplete(cursor)) return false;
                break;
            case 0x2C:
                return cursor.Bytes(9, descriptor) && ColourTable(cursor, static_cast<uint8_t>(descriptor[8])) &&
                       cursor.Skip(1) && SubBlocksComplete(cursor);
            default: return true;  // the trailer, or damage the decoder will judge
        }
    }
    return false;
}

// XBM: C source whose array holds one number ("0x..") per 8 pixels of each
// row, after the opening brace.
bool XbmComplete(const FileBytes& file, QSize size) {
    if (!size.isValid()) return true;
    const int64_t needed = (int64_t{size.width()} + 7) / 8 * size.height();
    FileCursor cursor(file, 0);
    uint8_t byte = 0, previous = 0;
    bool inArray = false;
    int64_t numbers = 0;
    while (numbers < needed && cursor.Byte(byte)) {
        if (byte == '{') inArray = true;
        if (inArray && previous == '0' && (byte == 'x' || byte == 'X')) ++numbers;
        previous = byte;
    }
    return numbers >= needed;
}

}  // namespace

bool PictureDataComplete(const QByteArray& format, const FileBytes& file, QSize statedSize) {
    if (format == "bmp" || format == "dib") return BmpComplete(file);
    if (format == "gif") return GifComplete(file);
    if (format == "xbm") return XbmComplete(file, statedSize);
    return true;
}

}  // namespace orlenta
