// The window speaks one language throughout: Russian in a Russian locale,
// English in any other. Every text a user can meet is gathered (the caption,
// buttons and their hints, menus, the status bar, the boxes) and checked:
// English texts hold no Cyrillic letter; Russian ones no Latin word but the
// names that stay as they are (Orlenta, the formats XMP, JPEG, MNG and UTF-8,
// TMPDIR, addresses, paths, and "OK", which Qt's Russian keeps).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <vector>

#include "batch/PictSt.h"
#include "batch/PictureList.h"
#include "common/ScopedEnvironment.h"
#include "ui/FileTriage.h"
#include "ui/Messages.h"
#include "ui/ThumbStrip.h"
#include "ui/Translations.h"
#include "ui/Unit2.h"

namespace orlenta::ui {
namespace {

bool ExpectRussian() { return qEnvironmentVariable("ORLENTA_TEST_LANGUAGE") == u"ru"; }

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// What remains of a Russian text once the words that stay in Latin letters
// are taken out.
QString WithoutFixedWords(QString text) {
    static const QRegularExpression fixed(
        QStringLiteral("https?://\\S+|/"
                       "\\S*|127\\.0\\.0\\.1|\\bOrlenta\\b|\\bXMP\\b|\\bUTF-8\\b|\\bJPEG\\b|\\bMNG\\b|\\bPostScript\\b|"
                       "\\bCtrl\\+\\w\\b|"
                       "\\bTMPDIR\\b|^OK$"));
    return text.replace(fixed, QString());
}

// A failure names the text and what is wrong with it.
void ExpectOneLanguage(const QString& where, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (ExpectRussian()) {
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        const QString rest = WithoutFixedWords(text);
        EXPECT_FALSE(rest.contains(latinWord)) << where.toStdString() << ": \"" << text.toStdString() << "\"";
        static const QRegularExpression letter(QStringLiteral("\\p{L}"));
        if (rest.contains(letter)) {
            EXPECT_TRUE(rest.contains(kCyrillic)) << where.toStdString() << ": \"" << text.toStdString() << "\"";
        }
    } else {
        EXPECT_FALSE(text.contains(kCyrillic)) << where.toStdString() << ": \"" << text.toStdString() << "\"";
    }
}

TEST(WindowLanguageTest, TheLocaleOfThisRunChoosesTheLanguage) {
    EXPECT_EQ(LanguageFor(QLocale::system().uiLanguages()),
              ExpectRussian() ? WindowLanguage::Russian : WindowLanguage::English)
        << QLocale::system().uiLanguages().join(u',').toStdString();
}

class WindowTexts : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        SetMessageHandler([this](MessageKind, const QString& text, QMessageBox::StandardButtons) {
            boxes_.push_back(text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        SetMessageHandler({});
        StopRequested = false;
    }

    // Every text the window shows without a click, its menus included.
    void CheckTheWindow(TTntForm2& window) {
        ExpectOneLanguage("caption", window.windowTitle());
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const QString name = widget->objectName() + " (" + widget->metaObject()->className() + ")";
            ExpectOneLanguage("hint of " + name, widget->toolTip());
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) ExpectOneLanguage(name, button->text());
            if (auto* label = qobject_cast<QLabel*>(widget)) ExpectOneLanguage(name, label->text());
            if (auto* menu = qobject_cast<QMenu*>(widget)) ExpectOneLanguage(name, menu->title());
        }
        int actions = 0;
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text().isEmpty()) continue;
            ExpectOneLanguage("menu item " + action->objectName(), action->text());
            ExpectOneLanguage("hint of menu item " + action->objectName(), action->toolTip());
            ++actions;
        }
        EXPECT_GE(actions, 3) << "Delete, Rename and Exit at least";
    }

    std::vector<QString> boxes_;
};

TEST_F(WindowTexts, TheWindowItsMenusAndItsStatusBar) {
    TTntForm2 window({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A picture in the strip, selected: its name and rating in the status bar.
    window.AddPicture(QStringLiteral("/nowhere/a.JPG"));
    window.ThumbListViewer->setFocus();
    QTest::keyClick(window.ThumbListViewer, Qt::Key_Right);
    QTest::qWait(50);
    CheckTheWindow(window);
    EXPECT_EQ(window.windowTitle(), ExpectRussian() ? QStringLiteral("Уровень детализации. 0.25 Альфа")
                                                    : QStringLiteral("Level of detail. 0.25 Alpha"));
    EXPECT_EQ(window.TntSpeedButtonFile->text(),
              ExpectRussian() ? QStringLiteral("Проверить") : QStringLiteral("Check"));
}

TEST_F(WindowTexts, TheBoxesTheWindowShows) {
    test::ScopedEnvironment update("ORLENTA_UPDATE_URL", "");
    {
        TTntForm2 window({});
        window.show();
        // The check button of a build without an update address.
        QTest::mouseClick(window.TntSpeedButtonFile, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.size() == 1; }, 10000));
        // A full strip.
        for (int i = 0; i <= TPictureList::kCapacity; ++i) window.AddPicture(QStringLiteral("/nowhere/%1.JPG").arg(i));
        EXPECT_EQ(boxes_.size(), 2u);
    }
    // The check button of a build whose server cannot be reached.
    update.Set("ORLENTA_UPDATE_URL", "http://127.0.0.1:1/new.nfo");
    {
        TTntForm2 window({});
        QTest::mouseClick(window.TntSpeedButtonFile, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.size() == 3; }, 10000));
    }
    update.Unset("ORLENTA_UPDATE_URL");
    // A picture that cannot be analysed: its box, with the reason.
    {
        TTntForm2 window({QByteArray("/nowhere/gone.JPG")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.size() == 4; }, 20000));
        EXPECT_TRUE(boxes_[3].contains(QStringLiteral("/nowhere/gone.JPG")));
    }
    // Triage that fails: the reasons come from the window, not the system.
    const TriageResult trash = MoveToTrash(QStringLiteral("/nowhere/gone.JPG"));
    const TriageResult rename = RenameBad(QStringLiteral("/nowhere/gone.JPG"));
    boxes_.push_back(TrashFailureText(QStringLiteral("/nowhere/gone.JPG"), trash.reason));
    boxes_.push_back(RenameFailureText(QStringLiteral("/nowhere/gone.JPG"), rename.reason));
    for (const QString& text : boxes_) ExpectOneLanguage(QStringLiteral("box"), text);
}

TEST(WindowLanguageTest, TheButtonsOfABoxAreInTheLanguageOfTheWindow) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orlenta"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    int buttons = 0;
    for (QAbstractButton* button : box.buttons()) {
        ExpectOneLanguage(QStringLiteral("box button"), button->text());
        ++buttons;
    }
    EXPECT_EQ(buttons, 4);
    if (ExpectRussian()) {
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Да"));
    }
}

// Every text the code puts through a translation, not only those a test
// can make the window show: each must come out in the window's language.
TEST(WindowLanguageTest, EverySourceTextComesOutInTheLanguageOfTheWindow) {
    QFile ts(QStringLiteral(ORLENTA_SOURCE_DIR "/translations/orlenta_en.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QString context;
    int texts = 0;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == u"name") context = xml.readElementText();
        if (xml.name() != u"source") continue;
        const QString source = xml.readElementText();
        const QString shown = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
        ExpectOneLanguage(context + " / " + source, shown);
        ++texts;
    }
    EXPECT_GE(texts, 50);
}

}  // namespace
}  // namespace orlenta::ui
