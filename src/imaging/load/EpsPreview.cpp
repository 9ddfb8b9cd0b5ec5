#include "imaging/load/EpsPreview.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "imaging/load/FileBytes.h"
#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr size_t kBinaryHeaderBytes = 30;
// The longest stretch of text searched for the preview section, which
// comes right after the header comments.
constexpr size_t kCommentBytes = 64 * 1024;

// The TIFF picture of a DOS EPS binary header: at the offset and with the
// length that its header gives (offsets 20 and 24).
QImage BinaryHeaderPreview(const FileBytes& file, std::string& failure) {
    const std::string h = file.At(0, kBinaryHeaderBytes);
    if (h.size() < kBinaryHeaderBytes) {
        failure = kDamaged;
        return {};
    }
    const int64_t offset = Little32(h, 20), length = Little32(h, 24);
    if (length == 0) {
        failure = kNoPreview;
        return {};
    }
    if (offset < static_cast<int64_t>(kBinaryHeaderBytes) || offset + length > file.Size()) {
        failure = kDamaged;
        return {};
    }
    QByteArray tiff = QByteArray::fromStdString(file.At(offset, static_cast<size_t>(length)));
    QBuffer buffer(&tiff);
    // Unbuffered, as the loader opens its files: Qt's read buffer would be
    // filled under the lock of its reader plugins (see PictureLoader.cpp).
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const AllocationFailureWatch watch;
    QImageReader reader(&buffer, "tiff");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        failure = SizeFailure(size.width(), size.height());
        if (!failure.empty()) return {};
    }
    QImage picture = reader.read();
    if (picture.isNull() && watch.Failed()) throw std::bad_alloc();
    failure = picture.isNull() ? std::string(kDamaged) : SizeFailure(picture.width(), picture.height());
    return failure.empty() ? picture : QImage();
}

// Reads the numbers after "%%BeginPreview:": width, height, depth, lines.
bool PreviewHeader(const std::string& text, size_t at, long (&numbers)[4]) {
    const char* p = text.c_str() + at;
    for (long& n : numbers) {
        char* end = nullptr;
        n = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// EPSI: rows of hexadecimal digits on comment lines, each row padded to a
// whole byte; 0 is white and the largest value black.
QImage TextPreview(const FileBytes& file, std::string& failure) {
    const std::string text = file.At(0, kCommentBytes);
    const size_t begin = text.find("%%BeginPreview:");
    if (begin == std::string::npos) {
        failure = kNoPreview;
        return {};
    }
    long n[4] = {};
    if (!PreviewHeader(text, begin + 15, n) || n[0] <= 0 || n[1] <= 0 ||
        (n[2] != 1 && n[2] != 2 && n[2] != 4 && n[2] != 8)) {
        failure = kDamaged;
        return {};
    }
    const long width = n[0], height = n[1], depth = n[2];
    failure = SizeFailure(width, height);
    if (!failure.empty()) return {};
    const int64_t rowBytes = (int64_t{width} * depth + 7) / 8;
    // Two digits a byte, besides the "%" and line ends: the file must hold at
    // least that many bytes after the header line.
    if (file.Size() - static_cast<int64_t>(begin) < rowBytes * height * 2) {
        failure = kDamaged;
        return {};
    }
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull()) throw std::bad_alloc();
    FileCursor cursor(
        file, static_cast<int64_t>(text.find('\n', begin) == std::string::npos ? text.size() : text.find('\n', begin)));
    const uint32_t top = (1u << depth) - 1;
    std::string row(static_cast<size_t>(rowBytes), '\0');
    for (long y = 0; y < height; ++y) {
        for (int64_t i = 0; i < rowBytes;) {
            uint8_t c1 = 0, c2 = 0;
            if (!cursor.Byte(c1)) {
                failure = kDamaged;
                return {};
            }
            if (HexValue(static_cast<char>(c1)) < 0) continue;  // "%", spaces, line ends
            if (!cursor.Byte(c2) || HexValue(static_cast<char>(c2)) < 0) {
                failure = kDamaged;
                return {};
            }
            row[static_cast<size_t>(i++)] =
                static_cast<char>(HexValue(static_cast<char>(c1)) << 4 | HexValue(static_cast<char>(c2)));
        }
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(static_cast<int>(y)));
        for (long x = 0; x < width; ++x) {
            const int64_t bit = int64_t{x} * depth;
            const uint32_t v = static_cast<uint8_t>(row[static_cast<size_t>(bit / 8)]) >> (8 - depth - bit % 8) & top;
            line[x] = 0xFF000000u | (255 - v * 255 / top) * 0x010101u;
        }
    }
    return picture;
}

}  // namespace

QImage DecodeEpsPreview(const FileBytes& file, std::string& failure) {
    if (file.At(0, 4) == "\xC5\xD0\xD3\xC6") return BinaryHeaderPreview(file, failure);
    if (file.At(0, 2) == "%!") return TextPreview(file, failure);
    failure = kUnknownFormat;
    return {};
}

}  // namespace orlenta
