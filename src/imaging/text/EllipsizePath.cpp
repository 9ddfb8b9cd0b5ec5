#include "imaging/text/EllipsizePath.h"

#include <QFontMetrics>
#include <QString>
#include <cstdint>

#include "util/func.h"

namespace orlenta {

namespace {

constexpr int32_t kLongestHead = 40;
const QString kEllipsis = QStringLiteral("...");

// Position (from 1) of the first path separator, 0 when there is none. Paths
// here use '/', Windows paths '\\'; either ends the head.
int32_t FirstSeparatorPosition(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'/' || text[i] == u'\\') return static_cast<int32_t>(i + 1);
    return 0;
}

// The first Length characters of Text, one more when Length would split a
// character made of two UTF-16 units.
QString Head(const QString& text, int32_t length) {
    if (length < text.size() && text[length - 1].isHighSurrogate()) ++length;
    return text.left(length);
}

}  // namespace

int MeasureTextWidth(const QString& text, const QFontMetrics& metrics) { return metrics.horizontalAdvance(text); }

QString EllipsizePath(const QString& text, int maxWidth, const QFontMetrics& metrics) {
    if (MeasureTextWidth(text, metrics) <= maxWidth) return text;
    int32_t headLength = FirstSeparatorPosition(text);
    Clamp(headLength, 1, kLongestHead);
    const QString head = Head(text, headLength);
    // Drop one character at a time from the front of the tail until the
    // caption fits; the empty tail ends the search whether it fits or not.
    QString candidate;
    for (qsizetype n = text.size() - head.size(); n >= 0; --n) {
        const QString tail = text.right(n);
        if (n > 0 && tail.front().isLowSurrogate()) continue;  // half a character
        candidate = head + kEllipsis + tail;
        if (MeasureTextWidth(candidate, metrics) <= maxWidth) break;
    }
    return candidate;
}

}  // namespace orlenta
