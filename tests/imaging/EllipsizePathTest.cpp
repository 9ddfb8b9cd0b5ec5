// Shortening a path for a thumbnail caption. The widths come from the font's
// own metrics, so the cases hold for any font.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include "imaging/load/PictureLoader.h"

namespace orlenta {
namespace {

const QString kDots = QStringLiteral("...");

class Ellipsize : public ::testing::Test {
protected:
    static QFont CaptionFont() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        return font;
    }
    int Width(const QString& text) const { return metrics_.horizontalAdvance(text); }

    QFontMetrics metrics_{CaptionFont()};
};

TEST_F(Ellipsize, ATextThatFitsIsKeptWhole) {
    for (const QString& text : {QStringLiteral("C:\\a.jpg"), QStringLiteral("/home/anna/IMG_0001.JPG"),
                                QStringLiteral("D:\\Фото\\снимок.jpg"), QString()}) {
        EXPECT_EQ(EllipsizePath(text, Width(text), metrics_), text);
        EXPECT_EQ(EllipsizePath(text, Width(text) + 50, metrics_), text);
    }
}

TEST_F(Ellipsize, KeepsTheHeadAndTheLongestEndThatFits) {
    struct Case {
        QString text, head, tail;
    };
    const QString forty = QString(40, u'a');
    const Case cases[] = {
        // The head ends at the first separator, '\' or '/'.
        {"C:\\Photos\\2023\\Holiday\\IMG_0001.JPG", "C:\\", "IMG_0001.JPG"},
        {"C:\\Photos\\2023\\Holiday\\IMG_0001.JPG", "C:\\", "Holiday\\IMG_0001.JPG"},
        {"/home/anna/Pictures/IMG_0001.JPG", "/", "Pictures/IMG_0001.JPG"},
        {"ab/cd/efgh/IMG_7.jpg", "ab/", "IMG_7.jpg"},
        {"D:\\Фотографии\\Отпуск\\снимок.jpg", "D:\\", "снимок.jpg"},
        // No separator: the first character.
        {"VeryLongFileNameWithoutAnyFolderAtAll.jpg", "V", "AtAll.jpg"},
        // A separator beyond character 40: the first 40 characters.
        {forty + "aaaaa/b/IMG.jpg", forty, "IMG.jpg"},
    };
    for (const Case& c : cases) {
        const QString expected = c.head + kDots + c.tail;
        EXPECT_EQ(EllipsizePath(c.text, Width(expected), metrics_), expected) << c.text.toStdString();
    }
}

TEST_F(Ellipsize, AHeadTooWideToFitGivesTheHeadAndDotsAnyway) {
    const QString text = QStringLiteral("C:\\Photos\\IMG_0001.JPG");
    const QString expected = QStringLiteral("C:\\...");
    for (int maxWidth : {Width(expected) - 1, 0, -10}) EXPECT_EQ(EllipsizePath(text, maxWidth, metrics_), expected);
}

TEST_F(Ellipsize, NeverSplitsACharacterOfTwoUnits) {
    // U+1D400 (mathematical bold A) takes two UTF-16 units; at every width
    // the caption must stay valid text and fit unless it is head + "...".
    const QString bold = QString::fromUcs4(U"\U0001D400");
    const QString texts[] = {
        QStringLiteral("C:\\") + bold.repeated(12) + QStringLiteral(".jpg"),
        QString(39, u'a') + bold + QStringLiteral("b/c.jpg"),  // the 40th unit starts a pair
    };
    for (const QString& text : texts) {
        for (int maxWidth = 0; maxWidth <= Width(text); ++maxWidth) {
            const QString result = EllipsizePath(text, maxWidth, metrics_);
            ASSERT_TRUE(result.isValidUtf16()) << maxWidth;
            if (result == text) continue;
            const qsizetype dots = result.indexOf(kDots);
            ASSERT_GT(dots, 0) << maxWidth;
            const bool onlyHead = dots + kDots.size() == result.size();
            ASSERT_TRUE(Width(result) <= maxWidth || onlyHead) << maxWidth;
        }
    }
}

// Found by fuzzing: Qt measures this text (34 NULs and four rare
// characters) at different widths on different calls. The caption must
// still be the text itself or its head, "..." and an end of it.
TEST_F(Ellipsize, TextQtMeasuresUnsteadilyStillGivesAWholeOrShortenedCaption) {
    QString text(34, QChar(0));
    for (char16_t unit : {u'\uAA00', u'\uF72C', u'\u2E43', u'\u8BFB'}) text += QChar(unit);
    for (int maxWidth : {42, 0, 300}) {
        const QString result = EllipsizePath(text, maxWidth, metrics_);
        if (result == text) continue;
        const qsizetype dots = result.indexOf(kDots, 1);
        ASSERT_GT(dots, 0) << maxWidth;
        EXPECT_TRUE(text.startsWith(result.left(dots))) << maxWidth;
        EXPECT_TRUE(text.endsWith(result.mid(dots + 3))) << maxWidth;
    }
}

}  // namespace
}  // namespace orlenta
