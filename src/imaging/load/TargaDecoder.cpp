#include "imaging/load/TargaDecoder.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/load/ByteSource.h"
#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr int64_t kHeaderBytes = 18;
constexpr int64_t kFooterBytes = 26;

struct Header {
    uint8_t idLength = 0, mapType = 0, type = 0, mapEntryBits = 0, depth = 0, descriptor = 0;
    uint32_t mapFirst = 0, mapLength = 0, width = 0, height = 0;

    bool Compressed() const { return type >= 9; }
    bool Mapped() const { return type == 1 || type == 9; }
    bool Grey() const { return type == 3 || type == 11; }
    uint32_t AlphaBits() const { return descriptor & 0x0F; }
    bool TopFirst() const { return descriptor & 0x20; }
    bool RightToLeft() const { return descriptor & 0x10; }
};

bool ReadHeader(const FileBytes& file, Header& h) {
    const std::string b = file.At(0, kHeaderBytes);
    if (b.size() < kHeaderBytes) return false;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    h.idLength = byte(0);
    h.mapType = byte(1);
    h.type = byte(2);
    h.mapFirst = Little16(b, 3);
    h.mapLength = Little16(b, 5);
    h.mapEntryBits = byte(7);
    h.width = Little16(b, 12);
    h.height = Little16(b, 14);
    h.depth = byte(16);
    h.descriptor = byte(17);
    return true;
}

// True when the header describes a picture this decoder reads; the map's
// description is looked at only when there is a map.
bool Readable(const Header& h) {
    if (h.mapType > 1) return false;
    if (h.mapType == 1 && (h.mapLength == 0 || (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 &&
                                                h.mapEntryBits != 32)))
        return false;
    if (h.Mapped()) return h.mapType == 1 && h.depth == 8;
    if (h.Grey()) return h.depth == 8 || h.depth == 16;
    if (h.type == 2 || h.type == 10) return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    return false;
}

// Five bits widened to eight so that 0 stays 0 and 31 becomes 255.
uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

// One stored value (a pixel or a map entry of Bits) as 0xAARRGGBB. Alpha is
// taken only where the header says the pixels carry it.
uint32_t Colour(const uint8_t* p, uint32_t bits, bool grey, bool withAlpha) {
    if (grey) {
        const uint32_t alpha = bits == 16 && withAlpha ? p[1] : 0xFFu;
        return alpha << 24 | p[0] * 0x010101u;
    }
    switch (bits) {
        case 15:
        case 16: {
            const uint32_t w = p[0] | uint32_t{p[1]} << 8;
            const uint32_t alpha = bits == 16 && withAlpha && !(w & 0x8000) ? 0u : 0xFFu;
            return alpha << 24 | Widen5(w >> 10 & 31) << 16 | Widen5(w >> 5 & 31) << 8 | Widen5(w & 31);
        }
        case 24: return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        default: return (withAlpha ? uint32_t{p[3]} : 0xFFu) << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
}

// Where the pixel data ends: the file's end, or with the 2.0 footer the
// first of the footer, the extension area and the developer area.
int64_t DataEnd(const FileBytes& file, int64_t dataStart) {
    const int64_t size = file.Size();
    if (size < kFooterBytes || file.At(size - 18, 18) != std::string("TRUEVISION-XFILE.\0", 18)) return size;
    const std::string footer = file.At(size - kFooterBytes, 8);
    int64_t end = size - kFooterBytes;
    for (const int64_t area : {int64_t{Little32(footer, 0)}, int64_t{Little32(footer, 4)}})
        if (area >= dataStart && area < end) end = area;
    return end;
}

class PixelReader {
public:
    PixelReader(const Header& h, std::vector<uint32_t> map, ByteSource& source)
        : h_(h), map_(std::move(map)), source_(source), bytes_((h.depth + 7) / 8), withAlpha_(h.AlphaBits() > 0) {}

    bool Next(uint32_t& colour) {
        uint8_t raw[4] = {};
        if (!source_.Read(raw, bytes_)) return false;
        if (!h_.Mapped()) {
            colour = Colour(raw, h_.depth, h_.Grey(), withAlpha_);
            return true;
        }
        if (raw[0] < h_.mapFirst || raw[0] - h_.mapFirst >= map_.size()) return false;
        colour = map_[raw[0] - h_.mapFirst];
        return true;
    }

private:
    const Header& h_;
    std::vector<uint32_t> map_;
    ByteSource& source_;
    size_t bytes_;
    bool withAlpha_;
};

bool ReadMap(const Header& h, ByteSource& source, std::vector<uint32_t>& map) {
    if (h.mapType == 0) return true;
    const size_t entryBytes = (h.mapEntryBits + 7) / 8;
    map.resize(h.mapLength);
    for (uint32_t& entry : map) {
        uint8_t raw[4] = {};
        if (!source.Read(raw, entryBytes)) return false;
        entry = Colour(raw, h.mapEntryBits, false, h.AlphaBits() > 0);
    }
    // Only a map can give a mapped picture its colours; any other picture
    // just skips it.
    return true;
}

// Puts the pixels, in the order the file stores them, into Picture.
class PixelPlacer {
public:
    PixelPlacer(const Header& h, QImage& picture)
        : picture_(picture), width_(h.width), height_(h.height), topFirst_(h.TopFirst()),
          rightToLeft_(h.RightToLeft()) {}
    bool Done() const { return row_ == height_; }
    void Put(uint32_t colour) {
        if (column_ == 0) {
            const uint32_t y = topFirst_ ? row_ : height_ - 1 - row_;
            line_ = reinterpret_cast<uint32_t*>(picture_.scanLine(static_cast<int>(y)));
        }
        line_[rightToLeft_ ? width_ - 1 - column_ : column_] = colour;
        if (++column_ == width_) {
            column_ = 0;
            ++row_;
        }
    }

private:
    QImage& picture_;
    uint32_t width_, height_;
    bool topFirst_, rightToLeft_;
    uint32_t row_ = 0, column_ = 0;
    uint32_t* line_ = nullptr;
};

bool ReadPlain(PixelReader& reader, PixelPlacer& placer) {
    uint32_t colour = 0;
    while (!placer.Done()) {
        if (!reader.Next(colour)) return false;
        placer.Put(colour);
    }
    return true;
}

// Packets of a count byte (top bit set: one pixel repeated, else that many
// pixels as they are) holding 1 to 128 pixels; a packet may run on into the
// next row, which many writers do.
bool ReadRunLength(PixelReader& reader, ByteSource& source, PixelPlacer& placer) {
    uint8_t packet = 0;
    uint32_t colour = 0;
    while (!placer.Done()) {
        if (!source.Byte(packet)) return false;
        const int count = (packet & 0x7F) + 1;
        const bool run = packet & 0x80;
        if (run && !reader.Next(colour)) return false;
        for (int i = 0; i < count && !placer.Done(); ++i) {
            if (!run && !reader.Next(colour)) return false;
            placer.Put(colour);
        }
    }
    return true;
}

}  // namespace

QImage DecodeTarga(const FileBytes& file, std::string& failure) {
    Header h;
    if (!ReadHeader(file, h) || !Readable(h)) {
        failure = file.Size() < kHeaderBytes ? kDamaged : kUnknownFormat;
        return {};
    }
    if (h.width == 0 || h.height == 0) {
        failure = kDamaged;
        return {};
    }
    failure = SizeFailure(h.width, h.height);
    if (!failure.empty()) return {};

    const int64_t mapStart = kHeaderBytes + h.idLength;
    ByteSource source(file, mapStart, DataEnd(file, mapStart));
    std::vector<uint32_t> map;
    const int64_t pixelBytes = int64_t{h.width} * h.height * ((h.depth + 7) / 8);
    // A run-length packet holds at most 128 pixels in a count byte and one
    // pixel: a file with fewer bytes than that for every pixel is cut short,
    // and is known so before the picture is allocated.
    const int64_t bytesPerPixel = (h.depth + 7) / 8;
    const int64_t leastPacked = (int64_t{h.width} * h.height + 127) / 128 * (1 + bytesPerPixel);
    if (!ReadMap(h, source, map) || source.Left() < (h.Compressed() ? leastPacked : pixelBytes)) {
        failure = kDamaged;
        return {};
    }
    const bool alpha = h.AlphaBits() > 0 && (h.depth == 32 || h.depth == 16 || (h.Mapped() && h.mapEntryBits >= 16));
    QImage picture(static_cast<int>(h.width), static_cast<int>(h.height),
                   alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) throw std::bad_alloc();
    PixelReader reader(h, std::move(map), source);
    PixelPlacer placer(h, picture);
    if (!(h.Compressed() ? ReadRunLength(reader, source, placer) : ReadPlain(reader, placer))) {
        failure = kDamaged;
        return {};
    }
    return picture;
}

}  // namespace orlenta
