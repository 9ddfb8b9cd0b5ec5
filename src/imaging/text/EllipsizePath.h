#pragma once
// The path shortening of the thumbnail captions.
#include <QFontMetrics>
#include <QString>

namespace orlenta {

int MeasureTextWidth(const QString& text, const QFontMetrics& metrics);
// Text when it fits MaxWidth pixels; else its head up to the first path
// separator ('\\' or '/', at least 1 and at most 40 characters), "..." and
// the longest end of Text that fits (possibly none: then the result is wider
// than MaxWidth).
QString EllipsizePath(const QString& text, int maxWidth, const QFontMetrics& metrics);

}  // namespace orlenta
