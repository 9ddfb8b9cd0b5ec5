#include "imaging/load/PhotoshopDecoder.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/load/ByteSource.h"
#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr int64_t kHeaderBytes = 26;
enum Mode : uint32_t { kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8 };

uint32_t Big16(const std::string& b, size_t offset) {
    return uint32_t{static_cast<uint8_t>(b[offset])} << 8 | static_cast<uint8_t>(b[offset + 1]);
}

struct Header {
    uint32_t channels = 0, height = 0, width = 0, depth = 0, mode = 0;
    // The channels the picture is made of (extra ones are masks).
    uint32_t Used() const { return mode == kRgb ? 3 : mode == kCmyk ? 4 : 1; }
};

// Why Header cannot be read; empty when it can.
std::string HeaderFailure(const Header& h) {
    const bool modeKnown =
        h.mode == kGrey || h.mode == kIndexed || h.mode == kRgb || h.mode == kCmyk || h.mode == kDuotone;
    if (!modeKnown || (h.depth != 8 && h.depth != 16) || (h.mode == kIndexed && h.depth != 8)) return kUnknownFormat;
    if (h.width == 0 || h.height == 0 || h.channels < h.Used()) return kDamaged;
    return SizeFailure(h.width, h.height);
}

// Skips a section that starts with its 32-bit length; Keep receives it
// when asked for (at most 768 bytes are ever kept).
bool Section(ByteSource& source, std::vector<uint8_t>* keep) {
    uint8_t length[4];
    if (!source.Read(length, 4)) return false;
    const int64_t bytes = int64_t{length[0]} << 24 | length[1] << 16 | length[2] << 8 | length[3];
    if (!keep || bytes != 768) return source.Skip(bytes);
    keep->resize(768);
    return source.Read(keep->data(), 768);
}

// One PackBits row: a count byte n, then n + 1 bytes as they are (n below
// 128), or the next byte 257 - n times (n above 128); 128 is nothing.
bool UnpackRow(ByteSource& source, int64_t packed, uint8_t* out, size_t size) {
    const int64_t end = source.Offset() + packed;
    size_t done = 0;
    uint8_t n = 0, value = 0;
    while (done < size) {
        if (source.Offset() >= end || !source.Byte(n)) return false;
        if (n < 128) {
            const size_t count = std::min<size_t>(n + 1u, size - done);
            if (!source.Read(out + done, count)) return false;
            done += count;
            if (count < n + 1u && !source.Skip(n + 1 - count)) return false;
        } else if (n > 128) {
            if (!source.Byte(value)) return false;
            const size_t count = std::min<size_t>(257u - n, size - done);
            std::fill(out + done, out + done + count, value);
            done += count;
        }
    }
    return source.Offset() <= end && source.Skip(end - source.Offset());
}

// The picture's channel data, one row at a time, plain or unpacked.
class ChannelRows {
public:
    ChannelRows(ByteSource& source, const Header& h, bool packed)
        : source_(source), rowBytes_(size_t{h.width} * (h.depth / 8)), packed_(packed) {
        row_.resize(rowBytes_);
    }
    // Reads the row counts of every channel's every row when packed.
    bool Start(const Header& h) {
        if (!packed_) return true;
        counts_.resize(size_t{h.channels} * h.height);
        for (uint32_t& count : counts_) {
            uint8_t b[2];
            if (!source_.Read(b, 2)) return false;
            count = uint32_t{b[0]} << 8 | b[1];
        }
        return true;
    }
    const uint8_t* Next() {
        const bool ok = packed_ ? UnpackRow(source_, counts_[index_], row_.data(), rowBytes_)
                                : source_.Read(row_.data(), rowBytes_);
        ++index_;
        return ok ? row_.data() : nullptr;
    }

private:
    ByteSource& source_;
    size_t rowBytes_;
    bool packed_;
    std::vector<uint32_t> counts_;
    std::vector<uint8_t> row_;
    size_t index_ = 0;
};

// Puts channel C's sample of each pixel into byte C of the pixel (0 red,
// 1 green, 2 blue, 3 the fourth), keeping the high byte of 16-bit samples.
void PlaceRow(const uint8_t* row, const Header& h, uint32_t channel, uint8_t* pixels) {
    static constexpr int kByteOf[4] = {2, 1, 0, 3};  // B, G, R, A in memory
    const size_t step = h.depth / 8;
    for (uint32_t x = 0; x < h.width; ++x) pixels[4 * x + kByteOf[channel]] = row[x * step];
}

void Finish(QImage& picture, const Header& h, const std::vector<uint8_t>& palette) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t v = line[x];
            const uint32_t r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF, k = v >> 24;
            switch (h.mode) {
                case kRgb: line[x] = 0xFF000000u | (v & 0xFFFFFF); break;
                case kIndexed:
                    line[x] =
                        0xFF000000u | uint32_t{palette[r]} << 16 | uint32_t{palette[256 + r]} << 8 | palette[512 + r];
                    break;
                case kCmyk: {
                    // Stored as 255 less the ink: what is left of each light.
                    auto light = [k](uint32_t ink) { return (ink * k + 127) / 255; };
                    line[x] = 0xFF000000u | light(r) << 16 | light(g) << 8 | light(b);
                    break;
                }
                default: line[x] = 0xFF000000u | r * 0x010101u;
            }
        }
    }
}

}  // namespace

QImage DecodePhotoshop(const FileBytes& file, std::string& failure) {
    const std::string b = file.At(0, kHeaderBytes);
    if (b.size() < kHeaderBytes || b.compare(0, 4, "8BPS") != 0 || Big16(b, 4) != 1) {
        failure = b.size() < kHeaderBytes ? kDamaged : kUnknownFormat;
        return {};
    }
    const Header h{Big16(b, 12), Big32(b, 14), Big32(b, 18), Big16(b, 22), Big16(b, 24)};
    failure = HeaderFailure(h);
    if (!failure.empty()) return {};

    ByteSource source(file, kHeaderBytes, file.Size());
    std::vector<uint8_t> palette;
    uint8_t compression[2] = {};
    if (!Section(source, h.mode == kIndexed ? &palette : nullptr) || !Section(source, nullptr) ||
        !Section(source, nullptr) || !source.Read(compression, 2)) {
        failure = kDamaged;
        return {};
    }
    if (compression[0] != 0 || compression[1] > 1 || (h.mode == kIndexed && palette.size() != 768)) {
        failure = compression[0] != 0 || compression[1] > 1 ? kUnknownFormat : kDamaged;
        return {};
    }
    // Every row of every channel takes its count and at least two bytes for
    // each 128 bytes it unpacks to when packed, all its bytes when not: a
    // file shorter than that is cut short, known before the allocation.
    const int64_t rowBytes = int64_t{h.width} * (h.depth / 8);
    const int64_t storedRows = int64_t{h.channels} * h.height;
    const int64_t least = compression[1] == 1
                              ? storedRows * 2 + int64_t{h.Used()} * h.height * ((rowBytes + 127) / 128 * 2)
                              : int64_t{h.Used()} * h.height * rowBytes;
    if (source.Left() < least) {
        failure = kDamaged;
        return {};
    }
    QImage picture(static_cast<int>(h.width), static_cast<int>(h.height), QImage::Format_ARGB32);
    if (picture.isNull()) throw std::bad_alloc();
    ChannelRows rows(source, h, compression[1] == 1);
    if (!rows.Start(h)) {
        failure = kDamaged;
        return {};
    }
    for (uint32_t channel = 0; channel < h.Used(); ++channel) {
        for (uint32_t y = 0; y < h.height; ++y) {
            const uint8_t* row = rows.Next();
            if (!row) {
                failure = kDamaged;
                return {};
            }
            PlaceRow(row, h, channel, picture.scanLine(static_cast<int>(y)));
        }
    }
    Finish(picture, h, palette);
    picture.reinterpretAsFormat(QImage::Format_RGB32);  // every pixel is opaque by now
    return picture;
}

}  // namespace orlenta
