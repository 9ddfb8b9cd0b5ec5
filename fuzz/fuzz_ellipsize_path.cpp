// EllipsizePath on any text (raw UTF-16, lone surrogates included) and any
// width, negative ones too. The first two bytes are the width.
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "imaging/load/PictureLoader.h"

namespace {

// Every step measures a candidate, so the work grows with the square of the
// length; a caption is a path, and paths this long say nothing new.
constexpr size_t kLongestText = 600;

bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate()) return true;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// Result is a non-empty beginning of Text, "..." and an end of Text. The
// head may hold dots itself, so every place of the "..." is tried.
bool IsHeadDotsTail(const QString& result, const QString& text) {
    // An empty text has no head: "..." alone.
    for (qsizetype head = text.isEmpty() ? 0 : 1; head + 3 <= result.size(); ++head)
        if (text.startsWith(result.left(head)) && result.mid(head, 3) == QStringLiteral("...") &&
            text.endsWith(result.mid(head + 3)))
            return true;
    return false;
}

void Check(const QString& text, int maxWidth, const QFontMetrics& metrics) {
    const QString result = orlenta::EllipsizePath(text, maxWidth, metrics);
    // Qt can give a text of many U+0000 two different widths on two calls
    // (34 and 278 pixels for one input), so whether it fits cannot be asked
    // again here. No file name holds U+0000; such a caption need only be
    // the text or a shortened form of it.
    if (text.contains(QChar(0)) && result == text) return;
    if (orlenta::MeasureTextWidth(text, metrics) <= maxWidth && !text.contains(QChar(0))) {
        if (result != text) std::abort();
        return;
    }
    if (!IsHeadDotsTail(result, text)) std::abort();
    // A shortened caption never cuts a character in two.
    if (!HasLoneSurrogate(text) && HasLoneSurrogate(result)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 2 + 2 * kLongestText) return -1;
    static const QFontMetrics metrics{QFont()};
    const int maxWidth = static_cast<int16_t>(data[0] | data[1] << 8);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 2), static_cast<qsizetype>((size - 2) / 2));
    Check(text, maxWidth, metrics);
    return 0;
}
