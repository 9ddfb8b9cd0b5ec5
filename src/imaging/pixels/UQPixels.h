#pragma once
// TQuickPixels reads and writes single pixels of a device-independent bitmap
// straight in its scan-line memory, for every depth from 1 to 32 bits. Attach
// works out the depth and bit layout once and selects one read and one write
// routine for it; an access is then one indirect call and a little address
// arithmetic. Y = 0 is the top row whatever the row order in memory.
//
// Pixels are exchanged as colour values 0x00BBGGRR (red in the low byte; the
// opposite order of a Bitmap32 pixel). At 8 bits or less they are palette
// colours, or with IndexMode the raw palette indices. 5- and 6-bit fields read
// as full bytes with their top bits repeated below (31 -> 255, 63 -> 255).
//
// No bounds are checked: X, Y and index values are the caller's to keep in
// range. The bitmap is not owned and must outlive the accessor; a resize or a
// format change moves its pixels, so either attach again or set TrackChanges
// before attaching. Pixels written through the bitmap's own scan lines (the
// blur) are read without attaching again. Not thread-safe: colour writes at 8
// bits or less update a one-entry cache.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/bitmap/Dib.h"
#include "imaging/pixels/NearestColourPalette.h"

namespace orlenta {

// A logical palette: version, entry count, 256 entries.
struct LogPalette {
    uint16_t Version = 0;
    uint16_t Count = 0;
    PaletteEntry Entries[256] = {};
    // The entry's four bytes as one little-endian number: red in the low byte,
    // then green, blue and the flags on top.
    uint32_t ColourOf(int index) const;
};

class TQuickPixels {
public:
    TQuickPixels() = default;
    virtual ~TQuickPixels();
    TQuickPixels(const TQuickPixels&) = delete;
    TQuickPixels& operator=(const TQuickPixels&) = delete;

    // AssertionError "Bitmap format is not supported" for a device-dependent
    // bitmap or a custom layout it does not know; the Dib's RangeError for a
    // bitmap of fewer than two rows (depth, routines and palette are set by
    // then).
    void Attach(Dib& bitmap);
    uint32_t GetPixel(int x, int y) const { return (this->*reader_)(x, y); }
    void SetPixel(int x, int y, uint32_t value) { (this->*writer_)(x, y, value); }
    // Depth 1, 4, 8, 15, 16, 24 or 32: selects the routines for it and for
    // IndexMode. RangeError for any other depth, which changes nothing.
    void SetBitsPerPixel(int depth);
    // Attaches again when the bitmap's size, format or pixel memory changed
    // since the last Attach.
    void BitmapChanged();

    bool IndexMode() const { return indexMode_; }
    // Takes effect at once when attached.
    void SetIndexMode(bool on);
    bool TrackChanges() const { return trackChanges_; }
    // Takes effect at the next Attach: from then on the bitmap's change
    // notification (replacing any other handler) calls BitmapChanged. Should
    // the bitmap become one that cannot be attached, the accessor refuses
    // every access with Error until a later change makes it attachable.
    void SetTrackChanges(bool on) { trackChanges_ = on; }

    Dib* Bitmap() const { return bitmap_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BitsPerPixel() const { return bitsPerPixel_; }  // 0 while unknown
    uint8_t* RowBase() const { return rowBase_; }           // the top row
    int32_t RowStride() const { return rowStride_; }        // negative when bottom-up
    orlenta::PixelFormat PixelFormat() const { return pixelFormat_; }
    const LogPalette& Palette() const { return palette_; }
    const NearestColourPalette* PaletteHandle() const { return paletteHandle_.get(); }
    int32_t CachedIndex() const { return cachedIndex_; }
    int32_t CachedColour() const { return cachedColour_; }

private:
    using ReadRoutine = uint32_t (TQuickPixels::*)(int x, int y) const;
    using WriteRoutine = void (TQuickPixels::*)(int x, int y, uint32_t value);

    void CopyPalette(const Dib& bitmap);
    void Track(Dib& bitmap);
    void OnTrackedChange();
    void Detach();
    int NearestIndex(uint32_t colour);
    uint8_t* Row(int y) const { return rowBase_ + static_cast<ptrdiff_t>(y) * rowStride_; }

    uint32_t ReadDetached(int x, int y) const;
    void WriteDetached(int x, int y, uint32_t value);
    uint32_t ReadBit(int x, int y) const;
    uint32_t ReadBitColour(int x, int y) const;
    void WriteBit(int x, int y, uint32_t index);
    void WriteBitColour(int x, int y, uint32_t colour);
    uint32_t ReadNibble(int x, int y) const;
    uint32_t ReadNibbleColour(int x, int y) const;
    void WriteNibble(int x, int y, uint32_t index);
    void WriteNibbleColour(int x, int y, uint32_t colour);
    uint32_t ReadByte(int x, int y) const;
    uint32_t ReadByteColour(int x, int y) const;
    void WriteByte(int x, int y, uint32_t index);
    void WriteByteColour(int x, int y, uint32_t colour);
    uint32_t Word(int x, int y) const;
    void StoreWord(int x, int y, uint32_t word);
    uint32_t Read15(int x, int y) const;
    void Write15(int x, int y, uint32_t colour);
    uint32_t Read16(int x, int y) const;
    void Write16(int x, int y, uint32_t colour);
    uint32_t Read24(int x, int y) const;
    void Write24(int x, int y, uint32_t colour);
    uint32_t Read32(int x, int y) const;
    void Write32(int x, int y, uint32_t colour);

    Dib* bitmap_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 0;
    uint8_t* rowBase_ = nullptr;
    int32_t rowStride_ = 0;
    orlenta::PixelFormat pixelFormat_ = orlenta::PixelFormat::Device;
    LogPalette palette_;
    std::unique_ptr<NearestColourPalette> paletteHandle_;
    int32_t cachedIndex_ = 0;
    int32_t cachedColour_ = 0;
    bool indexMode_ = false;
    bool trackChanges_ = false;
    WriteRoutine writer_ = &TQuickPixels::WriteDetached;
    ReadRoutine reader_ = &TQuickPixels::ReadDetached;
    // What else tells that the pixels moved or changed layout: the section
    // (pixel memory, depth, masks) seen at the last Attach.
    SectionDescription section_;
    // Handlers installed in a bitmap hold this weakly, so a handler left behind
    // by a destroyed accessor does nothing.
    std::shared_ptr<TQuickPixels*> trackToken_;
    bool inTrackedChange_ = false;
};

}  // namespace orlenta
