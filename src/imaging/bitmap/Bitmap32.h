#pragma once
// The 32-bit bitmap: width, height and top-down rows of 0xAARRGGBB pixels
// (alpha in the top byte, blue in the low byte; the memory layout of
// QImage::Format_ARGB32). It carries a font for text output and the setting
// of the resampler with which it is drawn into another bitmap.
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "util/ZeroedBuffer.h"

namespace orlenta {

enum class ResamplerKind {
    Draft,               // nearest pixel; what a new bitmap has
    KernelCubicDynamic,  // the cubic kernel resampler of the fitting
};

class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(int width, int height) { SetSize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // A change of size discards the picture: every pixel becomes 0. Setting
    // the size the bitmap already has keeps it. A negative size is a
    // RangeError, one above the picture limits a PictureTooLargeError.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    // Rows 0 .. Rows - 1 will not be read again: their memory may go (whole
    // huge pages only), and reads as 0 then.
    void DiscardRowsAbove(int rows) { pixels_.DiscardFirst(static_cast<size_t>(std::max(rows, 0)) * width_); }
    // DiscardRowsAbove, for a bitmap being filled from the top: the memory
    // of those rows may move to rows from Filled on, which then hold old
    // pixels until written. Only while every row from Filled on is written
    // whole before anything reads it.
    void RecycleRowsAbove(int rows, int filled) {
        pixels_.RecycleFirst(static_cast<size_t>(std::max(rows, 0)) * width_,
                             static_cast<size_t>(std::max(filled, 0)) * width_);
    }

    uint32_t* Bits() { return pixels_.data(); }
    const uint32_t* Bits() const { return pixels_.data(); }
    uint32_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* ScanLine(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, uint32_t value) { ScanLine(y)[x] = value; }

    void Clear(uint32_t value);
    // Replaces every pixel with x1 <= x < x2 and y1 <= y < y2 by Value,
    // alpha included, with no blending. The rectangle must lie inside.
    void FillRect(int x1, int y1, int x2, int y2, uint32_t value);
    // The same, with the rectangle first cut to the bitmap.
    void FillRectClipped(int x1, int y1, int x2, int y2, uint32_t value);

    // Text. The size is in points; it is drawn at 96 dots per inch, so 9
    // points are 12 pixels of character height.
    void SetFont(const QString& family, int pointSize);
    const QString& FontName() const { return fontName_; }
    int FontSize() const { return fontSize_; }
    QSize TextExtent(const QString& text) const;
    // Draws Text with the top-left of its text cell at (x, y) in the colour
    // 0x00RRGGBB; the background between the glyphs is left untouched.
    void TextOut(int x, int y, const QString& text, uint32_t rgb);

    // A QImage over this bitmap's own memory (valid until the next resize).
    QImage AsImage();
    // A copy as a QImage.
    QImage ToImage() const;
    // Takes the size and the pixels of Image (converted to ARGB32).
    void Assign(const QImage& image);

    ResamplerKind Resampler = ResamplerKind::Draft;

private:
    int width_ = 0;
    int height_ = 0;
    ZeroedBuffer<uint32_t> pixels_;
    QString fontName_ = QStringLiteral("Tahoma");
    int fontSize_ = 8;
};

}  // namespace orlenta
