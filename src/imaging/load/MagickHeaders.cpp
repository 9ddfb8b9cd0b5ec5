#include "imaging/load/MagickHeaders.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace orlenta {

namespace {

int64_t Big16At(const std::string& b, size_t offset) {
    return int64_t{static_cast<uint8_t>(b[offset])} << 8 | static_cast<uint8_t>(b[offset + 1]);
}

// The far corner minus the near one, plus one; a window turned inside out
// counts as empty.
int64_t Span(int64_t from, int64_t to) { return to >= from ? to - from + 1 : 0; }

// Paintbrush: a 128-byte header, rows of Planes x BytesPerLine bytes
// (run-length encoded: a byte with its top two bits set repeats the next
// one that many times, less the two bits), and for 256 colours the palette:
// a marker byte and 768 bytes at the end.
bool PcxComplete(const FileBytes& file) {
    constexpr int64_t kHeaderBytes = 128, kPaletteBytes = 769;
    const std::string h = file.At(0, kHeaderBytes);
    if (h.size() < kHeaderBytes) return false;
    const int64_t rows = Span(Little16(h, 6), Little16(h, 10));
    const int64_t needed = int64_t{Little16(h, 66)} * static_cast<uint8_t>(h[65]) * rows;
    int64_t end = kHeaderBytes + needed;
    if (h[2] == 1) {
        FileCursor cursor(file, kHeaderBytes);
        uint8_t byte = 0;
        for (int64_t decoded = 0; decoded < needed;) {
            if (!cursor.Byte(byte)) return false;
            if ((byte & 0xC0) == 0xC0) {
                decoded += byte & 0x3F;
                if (!cursor.Skip(1)) return false;
            } else {
                ++decoded;
            }
        }
        end = cursor.Offset();
    }
    const bool palette = h[1] == 5 && h[3] == 8 && h[65] == 1;
    return end + (palette ? kPaletteBytes : 0) <= file.Size();
}

}  // namespace

// The fewest bytes a file of the picture's size can take, packed as tightly
// as its format allows; a smaller file is cut short (or a tiny file that
// claims a huge picture), known before the library allocates the picture.
int64_t LeastBytes(PictureFormat format, const FileBytes& file, const PictureSize& size) {
    const std::string h = file.At(0, 12);
    const auto packets = [](int64_t bytes, int64_t perPacket) { return (bytes + perPacket - 1) / perPacket; };
    switch (format) {
        case PictureFormat::DrHalo:  // each row: its length, runs of up to 127 in two bytes, an end byte
            return 6 + size.Height * (3 + 2 * packets(size.Width, 127));
        case PictureFormat::Sgi: {  // verbatim: every sample; packed: two offset tables, then runs
            const int64_t channels = h.size() >= 12 ? std::max<int64_t>(1, Big16At(h, 10)) : 1;
            const int64_t bytes = h.size() >= 4 ? std::max<int64_t>(1, static_cast<uint8_t>(h[3])) : 1;
            const int64_t rows = size.Height * channels;
            return 512 + (h.size() >= 3 && h[2] == 1 ? rows * 8 + rows * 2 * packets(size.Width, 127)
                                                     : rows * size.Width * bytes);
        }
        default: return 0;
    }
}

bool MagickDataComplete(PictureFormat format, const FileBytes& file) {
    if (format == PictureFormat::Pcx) return PcxComplete(file);
    const std::optional<PictureSize> size = StatedMagickSize(format, file);
    return !size || file.Size() >= LeastBytes(format, file, *size);
}

std::optional<PictureSize> StatedMagickSize(PictureFormat format, const FileBytes& file) {
    const std::string h = file.At(0, 26);
    switch (format) {
        case PictureFormat::Pcx:  // window corners: x, y, then far x, far y
            if (h.size() < 12) return std::nullopt;
            return PictureSize{Span(Little16(h, 4), Little16(h, 8)), Span(Little16(h, 6), Little16(h, 10))};
        case PictureFormat::Sgi:  // magic, storage, bytes a channel, dimension, x, y, z
            if (h.size() < 10) return std::nullopt;
            return PictureSize{Big16At(h, 6), Big16At(h, 8)};
        case PictureFormat::DrHalo:  // width, height
            if (h.size() < 4) return std::nullopt;
            return PictureSize{Little16(h, 0), Little16(h, 2)};
        default: return std::nullopt;
    }
}

}  // namespace orlenta
