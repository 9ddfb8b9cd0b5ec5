#include "ui/SlotPicture.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "imaging/bitmap/Bitmap32.h"
#include "ui/Messages.h"

namespace orlenta::ui {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kOpaque = 0xFF000000u;

void ClearWhitePixels(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == kWhite) row[x] = 0;
    }
}

}  // namespace

QImage ComposeSlotPicture(const Bitmap32& thumb, int slotWidth, int slotHeight) {
    QImage slot(slotWidth, slotHeight, QImage::Format_ARGB32);
    // Qt gives a null picture, not an exception, when it has no memory for
    // one; its lines would be null.
    if (slot.isNull()) return slot;
    slot.fill(kWhite);
    // Integer division truncating toward zero, also for a thumbnail larger
    // than the slot (a negative offset).
    const int left = (slotWidth - thumb.Width()) / 2;
    const int top = (slotHeight - thumb.Height()) / 2;
    const int x1 = std::max(0, left), x2 = std::min(slotWidth, left + thumb.Width());
    const int y1 = std::max(0, top), y2 = std::min(slotHeight, top + thumb.Height());
    for (int y = y1; y < y2; ++y) {
        const uint32_t* source = thumb.ScanLine(y - top);
        auto* target = reinterpret_cast<QRgb*>(slot.scanLine(y));
        for (int x = x1; x < x2; ++x) target[x] = source[x - left] | kOpaque;
    }
    ClearWhitePixels(slot);
    return slot;
}

QImage BlackSlotPicture(int slotWidth, int slotHeight) {
    QImage slot(slotWidth, slotHeight, QImage::Format_ARGB32);
    slot.fill(kOpaque);
    return slot;
}

void DrawFailedMark(Bitmap32& thumb, int width, int height) {
    thumb.SetSize(width, height);
    thumb.Clear(0xFF7A1010u);
    QImage image = thumb.AsImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width, height);
    const QPointF centre(width / 2.0, height / 2.0 - side / 10.0);
    const double arm = side / 5.0;
    // Not pure white: the slot would make pure white transparent.
    painter.setPen(QPen(QColor(250, 250, 250), std::max(2.0, side / 14.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    QFont font = painter.font();
    font.setPixelSize(std::max(8, side / 7));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, centre.y() + arm, width, height - centre.y() - arm), Qt::AlignHCenter | Qt::AlignVCenter,
                     text::FailedSlot());
}

}  // namespace orlenta::ui
