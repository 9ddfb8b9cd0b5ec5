#include "ui/LoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace orlenta::ui {

namespace {

// The start of a Length window on an Extent axis, centred on Centre when
// the edges allow.
int Place(int centre, int length, int extent) { return std::clamp(centre - length / 2, 0, extent - length); }

}  // namespace

std::optional<QPoint> SourcePointAt(QPointF point, QSize fitted, QSize picture) {
    if (fitted.isEmpty() || picture.isEmpty()) return std::nullopt;
    if (point.x() < 0 || point.y() < 0 || point.x() >= fitted.width() || point.y() >= fitted.height())
        return std::nullopt;
    const int x = static_cast<int>(std::floor(point.x() * picture.width() / fitted.width()));
    const int y = static_cast<int>(std::floor(point.y() * picture.height() / fitted.height()));
    return QPoint(std::min(x, picture.width() - 1), std::min(y, picture.height() - 1));
}

PixelRect LoupeRect(QPoint centre, QSize view, QSize picture) {
    const int width = std::clamp(view.width(), 0, picture.width());
    const int height = std::clamp(view.height(), 0, picture.height());
    return {Place(centre.x(), width, picture.width()), Place(centre.y(), height, picture.height()), width, height};
}

PixelRect MoveLoupe(const PixelRect& rect, QPoint delta, QSize picture) {
    return {std::clamp(rect.x + delta.x(), 0, std::max(0, picture.width() - rect.width)),
            std::clamp(rect.y + delta.y(), 0, std::max(0, picture.height() - rect.height)), rect.width, rect.height};
}

PixelRect ReadAround(const PixelRect& window, QSize picture) {
    const PixelRect wide{window.x - window.width / 2, window.y - window.height / 2, 2 * window.width,
                         2 * window.height};
    return ClipRect(wide, picture.width(), picture.height());
}

bool Holds(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

QPoint Middle(const PixelRect& rect) { return QPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

QPoint ArrowStep(int dx, int dy, const PixelRect& window) {
    return QPoint(dx * std::max(1, window.width / 4), dy * std::max(1, window.height / 4));
}

}  // namespace orlenta::ui
