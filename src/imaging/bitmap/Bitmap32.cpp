#include "imaging/bitmap/Bitmap32.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <string>

#include "imaging/bitmap/PictureLimits.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

QFont MakeFont(const QString& family, int pointSize) {
    QFont font(family);
    // Points at 96 dots per inch, whatever the screen says, so that the
    // badge looks the same on every machine and headless.
    font.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));
    return font;
}

}  // namespace

void Bitmap32::SetSize(int width, int height) {
    if (width < 0 || height < 0)
        throw RangeError("Bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
    if (width == width_ && height == height_) return;
    if (!PictureSizeAllowed(width, height))
        throw PictureTooLargeError("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels is larger than this program handles");
    // Empty while the new block is made, so that a lack of memory leaves a
    // consistent (empty) bitmap behind.
    pixels_.clear();
    width_ = height_ = 0;
    pixels_.Reset(static_cast<size_t>(width) * static_cast<size_t>(height));
    width_ = width;
    height_ = height;
}

void Bitmap32::Clear(uint32_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void Bitmap32::FillRect(int x1, int y1, int x2, int y2, uint32_t value) {
    if (x1 < 0 || y1 < 0 || x2 > width_ || y2 > height_) throw RangeError("Rectangle outside the bitmap");
    for (int y = y1; y < y2; ++y) std::fill(ScanLine(y) + x1, ScanLine(y) + std::max(x1, x2), value);
}

void Bitmap32::FillRectClipped(int x1, int y1, int x2, int y2, uint32_t value) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2) return;
    FillRect(x1, y1, x2, y2, value);
}

void Bitmap32::SetFont(const QString& family, int pointSize) {
    fontName_ = family;
    fontSize_ = pointSize;
}

QSize Bitmap32::TextExtent(const QString& text) const {
    QFontMetrics metrics(MakeFont(fontName_, fontSize_));
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void Bitmap32::TextOut(int x, int y, const QString& text, uint32_t rgb) {
    if (Empty()) return;
    QImage image = AsImage();
    QPainter painter(&image);
    QFont font = MakeFont(fontName_, fontSize_);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(rgb & 0xFFFFFFu));
    QFontMetrics metrics(font);
    painter.drawText(x, y + metrics.ascent(), text);
}

QImage Bitmap32::AsImage() {
    if (Empty()) return QImage();
    return QImage(reinterpret_cast<uchar*>(pixels_.data()), width_, height_,
                  width_ * static_cast<qsizetype>(sizeof(uint32_t)), QImage::Format_ARGB32);
}

QImage Bitmap32::ToImage() const {
    if (Empty()) return QImage();
    QImage wrapped(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
                   width_ * static_cast<qsizetype>(sizeof(uint32_t)), QImage::Format_ARGB32);
    return wrapped.copy();
}

void Bitmap32::Assign(const QImage& image) {
    QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    SetSize(0, 0);
    SetSize(argb.width(), argb.height());
    for (int y = 0; y < height_; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(argb.constScanLine(y)), width_, ScanLine(y));
}

}  // namespace orlenta
