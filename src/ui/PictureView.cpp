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

QRect PictureView::PictureRect() const {
    if (picture_.isNull()) return {};
    const QSize area = viewport()->size();
    const QSize own = picture_.size();
    if (own.width() <= area.width() && own.height() <= area.height()) return QRect(QPoint(0, 0), own);
    const double scale =
        std::min(static_cast<double>(area.width()) / own.width(), static_cast<double>(area.height()) / own.height());
    const int width = std::max(1, static_cast<int>(std::lround(own.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(own.height() * scale)));
    return QRect(0, 0, width, height);
}

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), background_);
    if (picture_.isNull()) return;
    const QRect target = PictureRect();
    if (target.size() == picture_.size()) {
        painter.drawImage(target.topLeft(), picture_);
        return;
    }
    // Scaled once per size: Qt's smooth scaling averages every source pixel
    // when it shrinks, where a bilinear draw would skip most of them.
    if (scaled_.size() != target.size())
        scaled_ = picture_.scaled(target.size(), Qt::IgnoreAspectRatio,
                                  scaling_ == Scaling::Linear ? Qt::SmoothTransformation : Qt::FastTransformation);
    painter.drawImage(target.topLeft(), scaled_);
}

}  // namespace orlenta::ui
