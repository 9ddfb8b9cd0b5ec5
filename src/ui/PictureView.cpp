#include "ui/PictureView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace orlenta::ui {

PictureView::PictureView(const QColor& background, Scaling scaling, QWidget* parent)
    : QAbstractScrollArea(parent), background_(background), scaling_(scaling) {
    // The picture always fits, so there is never anything to scroll to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Nothing to scroll: the keys stay with the strip.
    setFocusPolicy(Qt::NoFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, background_);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void PictureView::SetPicture(const QImage& picture) {
    picture_ = picture;
    scaled_ = QImage();
    viewport()->update();
}

void PictureView::SetLoupe(std::optional<LoupeLayer> layer) {
    loupe_ = std::move(layer);
    viewport()->update();
}

void PictureView::SetPlaceholder(const QString& text) {
    placeholder_ = text;
    viewport()->update();
}

QSize FittedSize(QSize own, QSize area) {
    if (own.width() <= area.width() && own.height() <= area.height()) return own;
    const double scale =
        std::min(static_cast<double>(area.width()) / own.width(), static_cast<double>(area.height()) / own.height());
    const int width = std::max(1, static_cast<int>(std::lround(own.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(own.height() * scale)));
    return QSize(width, height);
}

QSize PictureView::DeviceSize() const {
    const double ratio = viewport()->devicePixelRatioF();
    return QSize(static_cast<int>(viewport()->width() * ratio), static_cast<int>(viewport()->height() * ratio));
}

QRect PictureView::DeviceRect() const {
    if (picture_.isNull()) return {};
    return QRect(QPoint(0, 0), FittedSize(picture_.size(), DeviceSize()));
}

QRect PictureView::PictureRect() const {
    const QRect device = DeviceRect();
    const double ratio = viewport()->devicePixelRatioF();
    return QRect(0, 0, static_cast<int>(std::lround(device.width() / ratio)),
                 static_cast<int>(std::lround(device.height() / ratio)));
}

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), background_);
    if (picture_.isNull()) {
        if (!placeholder_.isEmpty())
            painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                             placeholder_);
        return;
    }
    if (loupe_) return PaintLoupe(painter, *loupe_);
    // The picture carries the screen's scale, so that each of its pixels
    // lands on one pixel of the screen.
    const QSize target = DeviceRect().size();
    const double ratio = viewport()->devicePixelRatioF();
    if (target == picture_.size()) {
        QImage own = picture_;
        own.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), own);
        return;
    }
    // Scaled once per size: Qt's smooth scaling averages every source pixel
    // when it shrinks, where a bilinear draw would skip most of them.
    if (scaled_.size() != target || scaled_.devicePixelRatio() != ratio) {
        scaled_ = picture_.scaled(target, Qt::IgnoreAspectRatio,
                                  scaling_ == Scaling::Linear ? Qt::SmoothTransformation : Qt::FastTransformation);
        scaled_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(QPointF(0, 0), scaled_);
}

void PictureView::PaintLoupe(QPainter& painter, const LoupeLayer& layer) {
    const double ratio = viewport()->devicePixelRatioF();
    const PixelRect& window = layer.window;
    const PixelRect& tile = layer.tileRect;
    const bool whole =
        tile.x <= window.x && tile.y <= window.y && tile.Right() >= window.Right() && tile.Bottom() >= window.Bottom();
    if (!whole && !layer.picture.isEmpty()) {
        const double sx = static_cast<double>(picture_.width()) / layer.picture.width();
        const double sy = static_cast<double>(picture_.height()) / layer.picture.height();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scaling_ == Scaling::Linear);
        painter.drawImage(QRectF(0, 0, window.width / ratio, window.height / ratio), picture_,
                          QRectF(window.x * sx, window.y * sy, window.width * sx, window.height * sy));
    }
    // One pixel of the picture on one pixel of the screen.
    QImage own = layer.tile;
    own.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF((tile.x - window.x) / ratio, (tile.y - window.y) / ratio), own);
}

}  // namespace orlenta::ui
