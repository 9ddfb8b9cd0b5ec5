#include "imaging/pixels/UQPixels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace orlenta {

namespace {

constexpr int32_t kNoColour = 0x7FFFFFF;  // above every colour value

// The depth of a custom layout, 0 when it is not one the routines know.
int SectionDepth(const SectionDescription& section) {
    if (section.bitsPerPixel == 16) {
        if (!section.bitFields) return 15;
        if (section.greenMask == 0x7E0) return 16;
        if (section.greenMask == 0x3E0) return 15;
    } else if (section.bitsPerPixel == 32) {
        if (!section.bitFields || section.redMask == 0xFF0000) return 32;
    }
    return 0;
}

int DepthOf(Dib& bitmap) {
    if (!bitmap.IsDeviceIndependent()) return 0;
    switch (bitmap.Format()) {
        case PixelFormat::Bits1: return 1;
        case PixelFormat::Bits4: return 4;
        case PixelFormat::Bits8: return 8;
        case PixelFormat::Bits15: return 15;
        case PixelFormat::Bits16: return 16;
        case PixelFormat::Bits24: return 24;
        case PixelFormat::Bits32: return 32;
        case PixelFormat::Custom: {
            SectionDescription section;
            return bitmap.GetSection(section) ? SectionDepth(section) : 0;
        }
        default: return 0;
    }
}

bool SameSection(const SectionDescription& a, const SectionDescription& b) {
    return a.bits == b.bits && a.bitsPerPixel == b.bitsPerPixel && a.bitFields == b.bitFields &&
           a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

// A 5- or 6-bit field as a byte: its bits on top, its top bits repeated below.
uint32_t Expand5(uint32_t v) { return v * 8 + v / 4; }
uint32_t Expand6(uint32_t v) { return v * 4 + v / 16; }

uint32_t Red(uint32_t colour) { return colour & 0xFF; }
uint32_t Green(uint32_t colour) { return (colour >> 8) & 0xFF; }
uint32_t Blue(uint32_t colour) { return (colour >> 16) & 0xFF; }
uint32_t ColourValue(uint32_t red, uint32_t green, uint32_t blue) { return blue << 16 | green << 8 | red; }

}  // namespace

uint32_t LogPalette::ColourOf(int index) const {
    const PaletteEntry& e = Entries[index];
    return uint32_t(e.flags) << 24 | uint32_t(e.blue) << 16 | uint32_t(e.green) << 8 | e.red;
}

TQuickPixels::~TQuickPixels() = default;

void TQuickPixels::Attach(Dib& bitmap) {
    bitsPerPixel_ = 0;
    bitmap_ = &bitmap;
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    pixelFormat_ = bitmap.Format();
    section_ = SectionDescription{};
    bitmap.GetSection(section_);

    if (const int depth = DepthOf(bitmap); depth > 0) SetBitsPerPixel(depth);
    if (bitsPerPixel_ < 1) throw AssertionError("Bitmap format is not supported");

    paletteHandle_.reset();
    if (bitsPerPixel_ <= 8) CopyPalette(bitmap);
    rowBase_ = bitmap.ScanLine(0);
    rowStride_ = static_cast<int32_t>(bitmap.ScanLine(1) - rowBase_);
    if (trackChanges_) Track(bitmap);
}

// The search object holds only the entries the bitmap has, so it never answers
// an index beyond the bitmap's colour table.
void TQuickPixels::CopyPalette(const Dib& bitmap) {
    const std::vector<RgbQuad>& table = bitmap.ColourTable();
    palette_.Version = 0x300;
    palette_.Count = static_cast<uint16_t>(1 << bitsPerPixel_);
    const int copied = std::min<int>(palette_.Count, static_cast<int>(table.size()));
    for (int i = 0; i < palette_.Count; ++i)
        palette_.Entries[i] =
            i < copied ? PaletteEntry{table[i].red, table[i].green, table[i].blue, 0} : PaletteEntry{};
    paletteHandle_ =
        std::make_unique<NearestColourPalette>(std::vector<PaletteEntry>(palette_.Entries, palette_.Entries + copied));
    cachedColour_ = kNoColour;
}

void TQuickPixels::Track(Dib& bitmap) {
    // Re-attaching from inside our own handler: it is in place, and replacing
    // it would destroy it while it runs.
    if (inTrackedChange_) return;
    trackToken_ = std::make_shared<TQuickPixels*>(this);
    bitmap.OnChange = [token = std::weak_ptr<TQuickPixels*>(trackToken_), source = &bitmap] {
        const std::shared_ptr<TQuickPixels*> self = token.lock();
        if (self && (*self)->bitmap_ == source) (*self)->OnTrackedChange();
    };
}

// The bitmap's own operation (a resize, a format change) has succeeded and
// must not be reported as failed because this accessor cannot follow it.
void TQuickPixels::OnTrackedChange() {
    inTrackedChange_ = true;
    try {
        BitmapChanged();
    } catch (const Error&) {
        Detach();
    } catch (...) {
        inTrackedChange_ = false;
        throw;
    }
    inTrackedChange_ = false;
}

void TQuickPixels::Detach() {
    bitsPerPixel_ = 0;
    rowBase_ = nullptr;
    reader_ = &TQuickPixels::ReadDetached;
    writer_ = &TQuickPixels::WriteDetached;
}

void TQuickPixels::BitmapChanged() {
    if (!bitmap_) return;
    SectionDescription now;
    bitmap_->GetSection(now);
    const bool same = bitmap_->Width() == width_ && bitmap_->Height() == height_ && bitmap_->Format() == pixelFormat_ &&
                      SameSection(now, section_);
    if (!same) Attach(*bitmap_);
}

void TQuickPixels::SetIndexMode(bool on) {
    indexMode_ = on;
    if (bitsPerPixel_ > 0) SetBitsPerPixel(bitsPerPixel_);
}

void TQuickPixels::SetBitsPerPixel(int depth) {
    const bool index = indexMode_;
    using T = TQuickPixels;
    switch (depth) {
        case 1:
            reader_ = index ? &T::ReadBit : &T::ReadBitColour;
            writer_ = index ? &T::WriteBit : &T::WriteBitColour;
            break;
        case 4:
            reader_ = index ? &T::ReadNibble : &T::ReadNibbleColour;
            writer_ = index ? &T::WriteNibble : &T::WriteNibbleColour;
            break;
        case 8:
            reader_ = index ? &T::ReadByte : &T::ReadByteColour;
            writer_ = index ? &T::WriteByte : &T::WriteByteColour;
            break;
        case 15: reader_ = &T::Read15, writer_ = &T::Write15; break;
        case 16: reader_ = &T::Read16, writer_ = &T::Write16; break;
        case 24: reader_ = &T::Read24, writer_ = &T::Write24; break;
        case 32: reader_ = &T::Read32, writer_ = &T::Write32; break;
        default: throw RangeError(std::to_string(depth) + " bits per pixel is not a depth the pixel accessor knows");
    }
    bitsPerPixel_ = depth;
}

// One-entry cache: runs of one colour skip the search.
int TQuickPixels::NearestIndex(uint32_t colour) {
    if (static_cast<int32_t>(colour) == cachedColour_) return cachedIndex_;
    if (!paletteHandle_) throw Error("The pixel accessor has no palette for this bitmap");
    cachedIndex_ = paletteHandle_->NearestIndex(colour);
    cachedColour_ = static_cast<int32_t>(colour);
    return cachedIndex_;
}

uint32_t TQuickPixels::ReadDetached(int, int) const { throw Error("The pixel accessor is not attached to a bitmap"); }

void TQuickPixels::WriteDetached(int, int, uint32_t) { throw Error("The pixel accessor is not attached to a bitmap"); }

// 1 bit: byte X div 8, the leftmost pixel in the most significant bit.
uint32_t TQuickPixels::ReadBit(int x, int y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }

uint32_t TQuickPixels::ReadBitColour(int x, int y) const { return palette_.ColourOf(ReadBit(x, y)); }

void TQuickPixels::WriteBit(int x, int y, uint32_t index) {
    uint8_t& byte = Row(y)[x / 8];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = static_cast<uint8_t>(index != 0 ? byte | mask : byte & ~mask);
}

void TQuickPixels::WriteBitColour(int x, int y, uint32_t colour) { WriteBit(x, y, NearestIndex(colour)); }

// 4 bits: byte X div 2, the high nibble for even X.
uint32_t TQuickPixels::ReadNibble(int x, int y) const {
    const uint8_t byte = Row(y)[x / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

uint32_t TQuickPixels::ReadNibbleColour(int x, int y) const { return palette_.ColourOf(ReadNibble(x, y)); }

void TQuickPixels::WriteNibble(int x, int y, uint32_t index) {
    uint8_t& byte = Row(y)[x / 2];
    const uint8_t nibble = index & 0x0F;
    byte = static_cast<uint8_t>(x % 2 == 0 ? (byte & 0x0F) | nibble << 4 : (byte & 0xF0) | nibble);
}

void TQuickPixels::WriteNibbleColour(int x, int y, uint32_t colour) { WriteNibble(x, y, NearestIndex(colour)); }

uint32_t TQuickPixels::ReadByte(int x, int y) const { return Row(y)[x]; }

uint32_t TQuickPixels::ReadByteColour(int x, int y) const { return palette_.ColourOf(ReadByte(x, y)); }

void TQuickPixels::WriteByte(int x, int y, uint32_t index) { Row(y)[x] = static_cast<uint8_t>(index); }

void TQuickPixels::WriteByteColour(int x, int y, uint32_t colour) { WriteByte(x, y, NearestIndex(colour)); }

// 15 and 16 bits: a little-endian word at byte 2 X.
uint32_t TQuickPixels::Word(int x, int y) const {
    const uint8_t* p = Row(y) + 2 * x;
    return p[0] | p[1] << 8;
}

void TQuickPixels::StoreWord(int x, int y, uint32_t word) {
    uint8_t* p = Row(y) + 2 * x;
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
}

// Bits 10-14 red, 5-9 green, 0-4 blue; bit 15 unused.
uint32_t TQuickPixels::Read15(int x, int y) const {
    const uint32_t w = Word(x, y);
    return ColourValue(Expand5(w >> 10 & 31), Expand5(w >> 5 & 31), Expand5(w & 31));
}

void TQuickPixels::Write15(int x, int y, uint32_t c) {
    StoreWord(x, y, (Red(c) / 8) * 1024 + (Green(c) / 8) * 32 + Blue(c) / 8);
}

// Bits 11-15 red, 5-10 green, 0-4 blue.
uint32_t TQuickPixels::Read16(int x, int y) const {
    const uint32_t w = Word(x, y);
    return ColourValue(Expand5(w >> 11 & 31), Expand6(w >> 5 & 63), Expand5(w & 31));
}

void TQuickPixels::Write16(int x, int y, uint32_t c) {
    StoreWord(x, y, (Red(c) / 8) * 2048 + (Green(c) / 4) * 32 + Blue(c) / 8);
}

// 24 and 32 bits: bytes blue, green, red (and a fourth byte) at byte 3 X or 4 X.
uint32_t TQuickPixels::Read24(int x, int y) const {
    const uint8_t* p = Row(y) + 3 * x;
    return ColourValue(p[2], p[1], p[0]);
}

void TQuickPixels::Write24(int x, int y, uint32_t c) {
    uint8_t* p = Row(y) + 3 * x;
    p[0] = static_cast<uint8_t>(Blue(c));
    p[1] = static_cast<uint8_t>(Green(c));
    p[2] = static_cast<uint8_t>(Red(c));
}

uint32_t TQuickPixels::Read32(int x, int y) const {
    const uint8_t* p = Row(y) + 4 * x;
    return ColourValue(p[2], p[1], p[0]);
}

void TQuickPixels::Write32(int x, int y, uint32_t c) {
    uint8_t* p = Row(y) + 4 * x;
    p[0] = static_cast<uint8_t>(Blue(c));
    p[1] = static_cast<uint8_t>(Green(c));
    p[2] = static_cast<uint8_t>(Red(c));
    p[3] = 0;
}

}  // namespace orlenta
