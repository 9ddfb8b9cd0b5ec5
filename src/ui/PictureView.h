#pragma once
// A scrollable picture view: a background colour, linear or nearest-neighbour
// scaling, and the "optimal" scale: a picture larger than the view shrinks to
// fit it with its aspect ratio kept, a smaller one is shown at its own size.
// The picture sits at the top left. Sizes are the screen's own pixels: on a
// screen scaled by 2 a picture is shown one to one, never enlarged by the
// scaling and blurred.
#include <QAbstractScrollArea>
#include <QColor>
class QPainter;
#include <QImage>
#include <optional>

#include "imaging/bitmap/PixelRect.h"

namespace orlenta::ui {

// Own scaled down to fit Area with its aspect ratio kept, or Own itself
// when it fits.
QSize FittedSize(QSize own, QSize area);

// What the view shows in the loupe: Window, a rectangle of the upright
// picture (Picture pixels), one of its pixels on each device pixel; Tile the
// pixels read of TileRect. Where the tile does not reach yet, the view's own
// fitted picture stands in, stretched.
struct LoupeLayer {
    QSize picture;
    PixelRect window;
    PixelRect tileRect;
    QImage tile;
};

class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Scaling { Linear, Nearest };

    PictureView(const QColor& background, Scaling scaling, QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // A line shown in the middle while there is no picture.
    void SetPlaceholder(const QString& text);
    const QString& Placeholder() const { return placeholder_; }
    const QImage& Picture() const { return picture_; }
    const QColor& Background() const { return background_; }
    Scaling ScalingKind() const { return scaling_; }
    // Where the picture is drawn: in the screen's pixels, and in viewport
    // coordinates (the screen's pixels divided by the scale).
    QRect DeviceRect() const;
    QRect PictureRect() const;
    // The viewport's size in device pixels.
    QSize DeviceSize() const;

    // The loupe instead of the fitted picture; none: the fitted picture.
    void SetLoupe(std::optional<LoupeLayer> layer);
    const std::optional<LoupeLayer>& Loupe() const { return loupe_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    Scaling scaling_;
    QImage picture_;
    QString placeholder_;
    QImage scaled_;  // picture_ at the size it was last drawn
    std::optional<LoupeLayer> loupe_;

    void PaintLoupe(QPainter& painter, const LoupeLayer& layer);
};

}  // namespace orlenta::ui
