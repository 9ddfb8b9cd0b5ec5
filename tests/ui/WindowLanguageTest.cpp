// The window speaks one language: its boxes about pictures that could not be
// analysed, its progress text and the reasons the loader gives are Russian;
// the only Latin letters left are those of the file names.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "common/JpegFixtures.h"
#include "ui/FailureReasons.h"
#include "ui/WindowFixture.h"

namespace orlenta::test {
namespace {

// Text without the names in it has no Latin letter.
bool RussianBesidesNames(QString text, const QStringList& names) {
    for (const QString& name : names) text.remove(name);
    return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

TEST_F(WindowTest, BoxesAboutBadPicturesAreRussian) {
    QStringList names;
    names << QString::fromStdString(folder.File("missing.jpg"));
    folder.Write("empty.jpg", "");
    names << QString::fromStdString(folder.File("empty.jpg"));
    folder.Write("notes.jpg", "these are words, not a picture");
    names << QString::fromStdString(folder.File("notes.jpg"));
    QDir().mkpath(QString::fromStdString(folder.File("folder.jpg")));
    names << QString::fromStdString(folder.File("folder.jpg"));
    const std::string whole = EncodeJpeg(MakeTestPicture(64, 48));
    folder.Write("cut.jpg", whole.substr(0, whole.size() / 2));
    names << QString::fromStdString(folder.File("cut.jpg"));
    WriteGeneratedJpeg(folder.File("tiny.jpg"), 4, 4);
    names << QString::fromStdString(folder.File("tiny.jpg"));

    Open(names);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->Batch().Running() && window->Batch().BatchDone() == 6; }, kUiWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kUiWait));
    QString all;
    for (const Box& box : boxes) all += box.text + QStringLiteral("\n");
    for (const QString& name : names) EXPECT_TRUE(all.contains(name)) << name.toStdString();
    EXPECT_TRUE(all.contains(QString::fromUtf8("Не удалось проанализировать картинку")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("файл не найден")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("файл пуст")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("картинка повреждена или обрезана")));
    EXPECT_TRUE(RussianBesidesNames(all, names)) << all.toStdString();
}

TEST(FailureReasonsTest, EveryKnownReasonIsReworded) {
    struct Case {
        const char* english;
        const char* russian;
    } cases[] = {
        {"the file does not exist", "файл не найден"},
        {"the file cannot be reached (Permission denied)", "файл недоступен (доступ запрещён)"},
        {"the picture is larger than 200 megapixels (20000 x 20000 pixels)",
         "картинка больше 200 мегапикселей (20000 × 20000 пикселей)"},
        {"the picture is wider or taller than 65500 pixels (70000 x 10 pixels)",
         "картинка шире или выше 65500 пикселей (70000 × 10 пикселей)"},
        {"Cannot open the table \"/ro/Stat.txt\": Read-only file system",
         "не удаётся открыть таблицу «/ro/Stat.txt»: диск доступен только для чтения"},
        {"there is not enough memory to analyse this picture (9000 x 9000 pixels)",
         "не хватает памяти, чтобы проанализировать эту картинку (9000 × 9000 пикселей)"},
        {"Cannot open the table \"/p/%1 100%/Stat.txt\": Read-only file system",
         "не удаётся открыть таблицу «/p/%1 100%/Stat.txt»: диск доступен только для чтения"},
        {"this PostScript file carries no preview picture, and this program does not run PostScript",
         "в этом файле PostScript нет картинки для предпросмотра, а PostScript программа не выполняет"},
        {"a text nobody knows", "a text nobody knows"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::WindowReason(QString::fromUtf8(c.english)), QString::fromUtf8(c.russian));
    EXPECT_EQ(ui::WindowErrorKind("Input/output error"), QString::fromUtf8("Ошибка ввода-вывода"));
}

}  // namespace
}  // namespace orlenta::test
