#include "ui/WasteBasket.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace orlenta::ui {

namespace {

const QColor kBasketRed(206, 32, 32);
const QColor kBasketDarkRed(128, 8, 8);
const QColor kRimGrey(168, 168, 168);
const QColor kRimDarkGrey(92, 92, 92);

// The body: a trapezoid narrowing downwards with rounded bottom corners and
// three darker ribs.
void PaintBody(QPainter& painter) {
    QPainterPath body;
    body.moveTo(7, 14);
    body.lineTo(41, 14);
    body.lineTo(37, 50);
    body.quadTo(36.5, 53, 33.5, 53);
    body.lineTo(14.5, 53);
    body.quadTo(11.5, 53, 11, 50);
    body.closeSubpath();
    painter.setPen(QPen(kBasketDarkRed, 1.5));
    painter.setBrush(kBasketRed);
    painter.drawPath(body);

    painter.setPen(QPen(kBasketDarkRed, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(16, 18), QPointF(18, 49));
    painter.drawLine(QPointF(24, 18), QPointF(24, 49));
    painter.drawLine(QPointF(32, 18), QPointF(30, 49));
}

// The rim: a rounded grey bar a little wider than the body's top.
void PaintRim(QPainter& painter) {
    painter.setPen(QPen(kRimDarkGrey, 1.5));
    painter.setBrush(kRimGrey);
    painter.drawRoundedRect(QRectF(3.5, 7.5, 41, 8), 4, 4);
}

Bitmap32 PaintMark() {
    QImage image(kWasteBasketWidth, kWasteBasketHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintBody(painter);
        PaintRim(painter);
    }
    Bitmap32 mark;
    mark.Assign(image.convertToFormat(QImage::Format_ARGB32));
    return mark;
}

uint32_t Mix(uint32_t source, uint32_t dest, uint32_t alpha) {
    return (source * alpha + dest * (255 - alpha) + 127) / 255;
}

}  // namespace

const Bitmap32& WasteBasketMark() {
    static const Bitmap32 mark = PaintMark();
    return mark;
}

uint32_t BlendPixel(uint32_t source, uint32_t dest) {
    const uint32_t alpha = source >> 24;
    uint32_t result = Mix(255, dest >> 24, alpha) << 24;
    for (int shift : {16, 8, 0}) result |= Mix((source >> shift) & 0xFF, (dest >> shift) & 0xFF, alpha) << shift;
    return result;
}

void BlendOver(Bitmap32& dest, const Bitmap32& source, int x, int y) {
    // Coordinates in Dest; 64-bit so that no position can overflow.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + source.Width(), dest.Width());
    const int64_t bottom = std::min<int64_t>(int64_t{y} + source.Height(), dest.Height());
    for (int64_t row = top; row < bottom; ++row) {
        const uint32_t* from = source.ScanLine(static_cast<int>(row - y));
        uint32_t* to = dest.ScanLine(static_cast<int>(row));
        for (int64_t column = left; column < right; ++column) to[column] = BlendPixel(from[column - x], to[column]);
    }
}

void DrawWasteBasket(Bitmap32& thumb, int x, int y) { BlendOver(thumb, WasteBasketMark(), x, y); }

}  // namespace orlenta::ui
