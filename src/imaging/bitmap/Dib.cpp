#include "imaging/bitmap/Dib.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/PictureLimits.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

int DepthOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Bits1: return 1;
        case PixelFormat::Bits4: return 4;
        case PixelFormat::Bits8: return 8;
        case PixelFormat::Bits15:
        case PixelFormat::Bits16: return 16;
        case PixelFormat::Bits24: return 24;
        default: return 32;
    }
}

uint32_t ColourOf(const RgbQuad& q) { return q.red | (q.green << 8) | (q.blue << 16); }

uint8_t NearestIndex(const std::vector<RgbQuad>& table, uint32_t colour) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < table.size(); ++i) {
        const int dr = table[i].red - r, dg = table[i].green - g, db = table[i].blue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

std::vector<RgbQuad> DefaultColourTable(int bitsPerPixel) {
    std::vector<RgbQuad> table;
    if (bitsPerPixel == 1) {
        table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (bitsPerPixel == 4) {
        static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};  // 0xRRGGBB
        for (uint32_t c : vga) table.push_back({uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c >> 16), 0});
    } else if (bitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i) table.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
    }
    return table;
}

Dib::Dib(int width, int height, PixelFormat format) {
    SetPixelFormat(format);
    SetSize(width, height);
}

int Dib::BitsPerPixel() const { return format_ == PixelFormat::Custom ? customBits_ : DepthOf(format_); }

int Dib::RowBytes() const { return static_cast<int>(((static_cast<int64_t>(width_) * BitsPerPixel() + 31) / 32) * 4); }

void Dib::Allocate() {
    if (!PictureSizeAllowed(width_, height_)) {
        const std::string size = std::to_string(width_) + " x " + std::to_string(height_);
        width_ = height_ = 0;
        bits_.clear();
        throw PictureTooLargeError("A picture of " + size + " pixels is larger than this program handles");
    }
    bits_.clear();
    const size_t bytes = static_cast<size_t>(RowBytes()) * static_cast<size_t>(height_);
    try {
        bits_.Reset(bytes);
    } catch (...) {
        width_ = height_ = 0;  // an empty bitmap rather than rows without memory
        throw;
    }
}

void Dib::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw RangeError("Bitmap size is negative");
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Allocate();
    Changed();
}

void Dib::SetCustomFormat(int bitsPerPixel, bool bitFields, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    format_ = PixelFormat::Custom;
    customBits_ = bitsPerPixel;
    bitFields_ = bitFields;
    masks_[0] = redMask;
    masks_[1] = greenMask;
    masks_[2] = blueMask;
    colours_.clear();
    Allocate();
    Changed();
}

void Dib::SetDeviceDependent(bool deviceDependent) {
    deviceDependent_ = deviceDependent;
    Changed();
}

bool Dib::GetSection(SectionDescription& section) {
    if (deviceDependent_) return false;
    section = SectionDescription{};
    section.bitsPerPixel = BitsPerPixel();
    section.width = width_;
    section.height = height_;
    section.bits = bits_.data();
    if (format_ == PixelFormat::Bits16) {
        section.bitFields = true;
        section.redMask = 0xF800;
        section.greenMask = 0x7E0;
        section.blueMask = 0x1F;
    } else if (format_ == PixelFormat::Custom) {
        section.bitFields = bitFields_;
        section.redMask = masks_[0];
        section.greenMask = masks_[1];
        section.blueMask = masks_[2];
    }
    return true;
}

uint8_t* Dib::ScanLine(int y) { return const_cast<uint8_t*>(static_cast<const Dib*>(this)->ScanLine(y)); }

const uint8_t* Dib::ScanLine(int y) const {
    if (y < 0 || y >= height_) throw RangeError("Scan line index out of range");
    return bits_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(RowBytes());
}

uint32_t Dib::ColourAt(int x, int y) const {
    const uint8_t* row = ScanLine(y);
    const int bpp = BitsPerPixel();
    switch (bpp) {
        case 1: return ColourOf(colours_.at((row[x / 8] >> (7 - x % 8)) & 1));
        case 4: return ColourOf(colours_.at(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F));
        case 8: return ColourOf(colours_.at(row[x]));
        case 16: {
            const uint32_t w = row[2 * x] | (row[2 * x + 1] << 8);
            const bool is565 =
                format_ == PixelFormat::Bits16 || (format_ == PixelFormat::Custom && bitFields_ && masks_[1] == 0x7E0);
            const uint32_t r5 = is565 ? (w >> 11) & 31 : (w >> 10) & 31;
            const uint32_t g =
                is565 ? (((w >> 5) & 63) * 4) + (((w >> 5) & 63) / 16) : (((w >> 5) & 31) * 8) + (((w >> 5) & 31) / 4);
            const uint32_t r = r5 * 8 + r5 / 4, b = (w & 31) * 8 + (w & 31) / 4;
            return r | (g << 8) | (b << 16);
        }
        case 24:
        case 32: {
            const uint8_t* p = row + x * (bpp / 8);
            return p[2] | (p[1] << 8) | (p[0] << 16);
        }
        default: return 0;
    }
}

void Dib::SetColourValue(int x, int y, uint32_t colour) {
    uint8_t* row = ScanLine(y);
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    switch (format_) {
        case PixelFormat::Bits1: {
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (NearestIndex(colours_, colour))
                row[x / 8] |= bit;
            else
                row[x / 8] &= uint8_t(~bit);
            break;
        }
        case PixelFormat::Bits4: {
            const uint8_t index = NearestIndex(colours_, colour);
            uint8_t& byte = row[x / 2];
            byte = x % 2 == 0 ? uint8_t((byte & 0x0F) | (index << 4)) : uint8_t((byte & 0xF0) | index);
            break;
        }
        case PixelFormat::Bits8: row[x] = NearestIndex(colours_, colour); break;
        case PixelFormat::Bits15:
        case PixelFormat::Bits16: {
            const uint32_t w = format_ == PixelFormat::Bits15 ? (r / 8) * 1024 + (g / 8) * 32 + b / 8
                                                              : (r / 8) * 2048 + (g / 4) * 32 + b / 8;
            row[2 * x] = uint8_t(w & 0xFF);
            row[2 * x + 1] = uint8_t(w >> 8);
            break;
        }
        case PixelFormat::Bits24:
            row[3 * x] = uint8_t(b), row[3 * x + 1] = uint8_t(g), row[3 * x + 2] = uint8_t(r);
            break;
        default:
            row[4 * x] = uint8_t(b), row[4 * x + 1] = uint8_t(g), row[4 * x + 2] = uint8_t(r);
            row[4 * x + 3] = 0;
            break;
    }
}

void Dib::SetPixelFormat(PixelFormat format) {
    if (format == PixelFormat::Custom || format == PixelFormat::Device)
        throw Error("A custom or device pixel format cannot be chosen this way");
    if (format == format_) return;
    // Keep the old pixels aside (moved, not copied) and convert them.
    Dib old;
    old.width_ = width_;
    old.height_ = height_;
    old.format_ = format_;
    old.customBits_ = customBits_;
    old.bitFields_ = bitFields_;
    std::memcpy(old.masks_, masks_, sizeof masks_);
    old.bits_ = std::move(bits_);
    old.colours_ = colours_;

    format_ = format;
    colours_ = DefaultColourTable(DepthOf(format));
    Allocate();
    const bool fromGrey = old.BitsPerPixel() == 8 && old.colours_ == DefaultColourTable(8);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = old.ScanLine(y);
        uint8_t* dst = ScanLine(y);
        if (old.format_ == PixelFormat::Bits32 && format_ == PixelFormat::Bits24) {
            for (int x = 0; x < width_; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
        } else if (old.format_ == PixelFormat::Bits24 && format_ == PixelFormat::Bits32) {
            for (int x = 0; x < width_; ++x) std::memcpy(dst + 4 * x, src + 3 * x, 3);
        } else if (fromGrey && format_ == PixelFormat::Bits24) {
            for (int x = 0; x < width_; ++x) std::memset(dst + 3 * x, src[x], 3);
        } else {
            for (int x = 0; x < width_; ++x) SetColourValue(x, y, old.ColourAt(x, y));
        }
    }
    Changed();
}

void Dib::AssignFrom(const Bitmap32& source) {
    SetSize(0, 0);
    format_ = PixelFormat::Bits32;
    colours_.clear();
    width_ = source.Width();
    height_ = source.Height();
    Allocate();
    for (int y = 0; y < height_; ++y) std::memcpy(ScanLine(y), source.ScanLine(y), static_cast<size_t>(width_) * 4);
    Changed();
}

void Dib::CopyTo(Bitmap32& dest, bool keepAlpha32) const {
    dest.SetSize(width_, height_);
    CopyRowsTo(dest, keepAlpha32, 0, height_);
}

void Dib::CopyRowsTo(Bitmap32& dest, bool keepAlpha32, int first, int last) const {
    const int bpp = BitsPerPixel();
    for (int y = first; y < last; ++y) {
        const uint8_t* src = ScanLine(y);
        uint32_t* dst = dest.ScanLine(y);
        if (bpp == 24) {
            for (int x = 0; x < width_; ++x)
                dst[x] = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
        } else if (bpp == 32 && format_ != PixelFormat::Custom) {
            for (int x = 0; x < width_; ++x) {
                const uint32_t alpha = keepAlpha32 ? uint32_t(src[4 * x + 3]) << 24 : 0xFF000000u;
                dst[x] = alpha | (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x];
            }
        } else {
            for (int x = 0; x < width_; ++x) {
                const uint32_t c = ColourAt(x, y);
                dst[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            }
        }
    }
}

}  // namespace orlenta
