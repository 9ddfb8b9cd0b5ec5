#pragma once
// Where the loupe looks: the plain arithmetic between the fitted view and
// the upright picture at 100 %, with no widget in it. Picture sizes and
// rectangles are in the upright picture's pixels (as the camera was held);
// view sizes and points in the screen's device pixels, so that at 100 % one
// picture pixel lands on one device pixel whatever the screen's scale.
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <optional>

#include "imaging/bitmap/PixelRect.h"

namespace orlenta::ui {

// The picture pixel under Point of the fitted view, where the whole Picture
// is drawn scaled into Fitted (top left at 0, 0); none beside the picture.
std::optional<QPoint> SourcePointAt(QPointF point, QSize fitted, QSize picture);

// The loupe's window onto Picture: View pixels centred on Centre as far as
// the edges let it, and never more than the picture.
PixelRect LoupeRect(QPoint centre, QSize view, QSize picture);

// Rect's window moved by Delta picture pixels, kept inside Picture.
PixelRect MoveLoupe(const PixelRect& rect, QPoint delta, QSize picture);

// The rectangle read around the loupe's window: half a window more on each
// side, cut to the picture, so that a short pan needs no new read.
PixelRect ReadAround(const PixelRect& window, QSize picture);

// True when Outer holds all of Inner.
bool Holds(const PixelRect& outer, const PixelRect& inner);

QPoint Middle(const PixelRect& rect);

// The arrow keys move the window by a quarter of it.
QPoint ArrowStep(int dx, int dy, const PixelRect& window);

}  // namespace orlenta::ui
