#include "imaging/load/AutodeskDecoder.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "imaging/load/ByteSource.h"
#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr int64_t kHeaderBytes = 32;
constexpr int64_t kPaletteBytes = 768;

// Animator wrote its palettes in the display card's six bits a channel;
// a palette with any value above 63 was written with eight.
bool SixBitPalette(const uint8_t* palette) {
    return std::all_of(palette, palette + kPaletteBytes, [](uint8_t v) { return v <= 63; });
}

// Six bits widened to eight so that 0 stays 0 and 63 becomes 255.
uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace

QImage DecodeAutodesk(const FileBytes& file, std::string& failure) {
    const std::string h = file.At(0, kHeaderBytes);
    if (h.size() < kHeaderBytes) {
        failure = kDamaged;
        return {};
    }
    const uint32_t width = Little16(h, 2), height = Little16(h, 4);
    if (Little16(h, 0) != 0x9119 || h[10] != 8 || h[11] != 0) {
        failure = kUnknownFormat;
        return {};
    }
    if (width == 0 || height == 0) {
        failure = kDamaged;
        return {};
    }
    failure = SizeFailure(width, height);
    if (!failure.empty()) return {};
    ByteSource source(file, kHeaderBytes, file.Size());
    uint8_t palette[kPaletteBytes];
    if (!source.Read(palette, kPaletteBytes) || source.Left() < int64_t{width} * height) {
        failure = kDamaged;
        return {};
    }
    const bool sixBits = SixBitPalette(palette);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = sixBits ? Widen6(palette[3 * i + c]) : palette[3 * i + c];
        colours[i] = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull()) throw std::bad_alloc();
    std::string row(width, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        if (!source.Read(reinterpret_cast<uint8_t*>(row.data()), width)) {
            failure = kDamaged;
            return {};
        }
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(static_cast<int>(y)));
        for (uint32_t x = 0; x < width; ++x) line[x] = colours[static_cast<uint8_t>(row[x])];
    }
    return picture;
}

}  // namespace orlenta
