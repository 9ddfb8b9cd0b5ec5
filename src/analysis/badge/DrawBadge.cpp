#include "analysis/badge/DrawBadge.h"

#include <QString>

#include "analysis/map/ResultColours.h"
#include "imaging/bitmap/Bitmap32.h"

namespace orlenta {

void DrawBadge(Bitmap32& thumb, double mean) {
    const uint32_t colour = BadgeColour(mean);
    thumb.SetFont(QStringLiteral("Verdana"), 9);
    const QString text = QString::fromStdString(BadgeText(mean));
    const QSize extent = thumb.TextExtent(text);
    // The box ends one pixel beyond the black copy, which is drawn 2 pixels
    // right of and below the white one.
    thumb.FillRectClipped(1, 1, extent.width() + 4, extent.height() + 4, kBadgeBox);
    thumb.TextOut(1, 1, text, kBadgeWhite);
    thumb.TextOut(3, 3, text, kBadgeBlack);
    thumb.TextOut(2, 2, text, colour);
}

void PrepareBadgeFont() {
    Bitmap32 scratch(32, 16);
    DrawBadge(scratch, 0.0);
}

}  // namespace orlenta
