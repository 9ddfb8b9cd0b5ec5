#pragma once
// A scrollable picture view: a background colour, linear or nearest-neighbour
// scaling, and the "optimal" scale: a picture larger than the view shrinks to
// fit it with its aspect ratio kept, a smaller one is shown at its own size.
// The picture sits at the top left.
#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

namespace orlenta::ui {

class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Scaling { Linear, Nearest };

    PictureView(const QColor& background, Scaling scaling, QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    const QColor& Background() const { return background_; }
    Scaling ScalingKind() const { return scaling_; }
    // Where the picture is drawn, in viewport coordinates.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    Scaling scaling_;
    QImage picture_;
    QImage scaled_;  // picture_ at the size it was last drawn
};

}  // namespace orlenta::ui
