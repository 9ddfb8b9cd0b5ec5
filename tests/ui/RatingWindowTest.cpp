// Ratings from the real window: keys, the context menu, the marks, and the
// sidecar going along with Delete and Rename. Every sidecar is read back by
// exiftool.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include <cerrno>

#include "common/SidecarFixtures.h"
#include "ui/PictureView.h"
#include "ui/RatingTexts.h"
#include "ui/WindowFixture.h"

namespace orlenta::test {
namespace {

class RatingWindowTest : public HomeInFolderWindowTest {
protected:
    double Rating(const std::string& sidecar) const {
        return ExiftoolTags(folder.File(sidecar)).value(QStringLiteral("XMP-xmp:Rating")).toDouble(99);
    }
    QString Caption(int slot) const {
        return window->ThumbListViewer->model()->index(slot, 0).data(Qt::DisplayRole).toString();
    }
    QString Status() const { return window->RatingPanel->text(); }
    QAction* Command(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(RatingWindowTest, KeysRateTheSelectedPictureWhereverTheFocusIs) {
    OpenShown({Jpeg("a.JPG", 120, 90), Jpeg("b.JPG", 90, 60)});
    const std::string picture = folder.Read("a.JPG");
    EXPECT_EQ(Status(), "Без оценки");

    window->ThumbListViewer->setFocus();
    QTest::keyClick(window->ThumbListViewer, Qt::Key_3);
    EXPECT_EQ(Rating("a.JPG.xmp"), 3);
    EXPECT_TRUE(Caption(0).startsWith(QStringLiteral("★★★ "))) << Caption(0).toStdString();
    EXPECT_EQ(Status(), "Оценка: ★★★");

    window->ImgViewMain->setFocus();
    for (const auto& [key, rating, mark] :
         {std::tuple{Qt::Key_5, 5, "★★★★★ "}, std::tuple{Qt::Key_1, 1, "★ "}, std::tuple{Qt::Key_X, -1, "✕ "}}) {
        QTest::keyClick(window.get(), key);
        EXPECT_EQ(Rating("a.JPG.xmp"), rating);
        EXPECT_TRUE(Caption(0).startsWith(QString::fromUtf8(mark))) << Caption(0).toStdString();
    }
    EXPECT_EQ(Status(), "✕ Отклонена");
    QTest::keyClick(window.get(), Qt::Key_X);  // the reject taken back
    EXPECT_EQ(Rating("a.JPG.xmp"), 0);
    EXPECT_TRUE(Caption(0).endsWith("a.JPG"));
    EXPECT_FALSE(Caption(0).contains(QStringLiteral("★")));
    QTest::keyClick(window.get(), Qt::Key_4);
    QTest::keyClick(window.get(), Qt::Key_0);
    EXPECT_EQ(Rating("a.JPG.xmp"), 0);
    EXPECT_EQ(Status(), "Без оценки");

    // The other picture was never touched, nor any picture file.
    EXPECT_NE(::access(folder.File("b.JPG.xmp").c_str(), F_OK), 0);
    EXPECT_EQ(folder.Read("a.JPG"), picture);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RatingWindowTest, TheContextMenuOffersTheSameCommands) {
    OpenShown({Jpeg("a.JPG", 120, 90)});
    const QList<QAction*> menu = window->ThumbListViewer->ContextMenu()->actions();
    QStringList texts;
    QList<QKeySequence> keys;
    for (QAction* action : menu)
        if (!action->isSeparator()) texts << action->text(), keys << action->shortcut();
    EXPECT_EQ(texts, (QStringList{"Delete", "Rename", "★", "★★", "★★★", "★★★★", "★★★★★", "Снять оценку",
                                  "Отклонить / вернуть", "Лупа 100 %", "Самое резкое место в 100 %",
                                  "в порядке добавления", "сначала самые резкие"}));
    EXPECT_EQ(keys.mid(2), (QList<QKeySequence>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_0,
                                                Qt::Key_X, Qt::Key_Z, Qt::Key_S, QKeySequence(), QKeySequence()}));
    Command("Rate2")->trigger();
    EXPECT_EQ(Rating("a.JPG.xmp"), 2);
    Command("Reject")->trigger();
    EXPECT_EQ(Rating("a.JPG.xmp"), -1);
}

TEST_F(RatingWindowTest, NothingSelectedIsNothingRated) {
    OpenShown({Jpeg("a.JPG", 120, 90)});
    window->ThumbListViewer->clearSelection();
    QTest::keyClick(window.get(), Qt::Key_4);
    EXPECT_NE(::access(folder.File("a.JPG.xmp").c_str(), F_OK), 0);
}

TEST_F(RatingWindowTest, ASidecarsRatingShowsWhenThePictureIsAdded) {
    const QString a = Jpeg("a.JPG", 120, 90), b = Jpeg("b.JPG", 90, 60), c = Jpeg("c.JPG", 60, 60);
    folder.Write("a.JPG.xmp", kDarktableSidecar);  // 1 star
    std::string rejected = kLightroomSidecar;
    rejected.replace(rejected.find("xmp:Rating=\"2\""), 14, "xmp:Rating=\"-1\"");
    folder.Write("b.xmp", rejected);
    OpenShown({a, b, c});
    EXPECT_TRUE(Caption(0).startsWith(QStringLiteral("★ ")));
    EXPECT_TRUE(Caption(1).startsWith(QStringLiteral("✕ ")));
    EXPECT_TRUE(Caption(2).endsWith("c.JPG") && !Caption(2).contains(QStringLiteral("★")));
    EXPECT_EQ(Status(), "Оценка: ★");
    window->ThumbListViewer->SelectSlot(1);
    EXPECT_EQ(Status(), "✕ Отклонена");
    // X on a rejected picture takes the reject back, in Lightroom's sidecar.
    QTest::keyClick(window.get(), Qt::Key_X);
    EXPECT_EQ(Rating("b.xmp"), 0);
    EXPECT_NE(::access(folder.File("b.JPG.xmp").c_str(), F_OK), 0);
}

TEST_F(RatingWindowTest, ABrokenOrLinkedSidecarIsReportedAndLeftAlone) {
    TempFolder elsewhere;
    elsewhere.Write("target.xmp", kDarktableSidecar);
    const QString a = Jpeg("a.JPG", 120, 90), b = Jpeg("b.JPG", 90, 60);
    ASSERT_EQ(::symlink(elsewhere.File("target.xmp").c_str(), folder.File("a.JPG.xmp").c_str()), 0);
    folder.Write("b.JPG.xmp", "<x:xmpmeta broken");
    // The boxes wait until every picture has its slot: they hold nothing up.
    std::vector<int> slotsAtBox;
    ui::SetMessageHandler([&](ui::MessageKind kind, const QString& text, QMessageBox::StandardButtons) {
        boxes.push_back({kind, text});
        slotsAtBox.push_back(Slots());
        return QMessageBox::Ok;
    });
    OpenShown({a, b});
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() >= 2; }, kUiWait));
    EXPECT_EQ(slotsAtBox, (std::vector<int>{2, 2}));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("символической ссылкой")) ||
                boxes[0].text.contains(QStringLiteral("символическая ссылка")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("не читается как XMP"))) << boxes[1].text.toStdString();
    boxes.clear();

    QTest::keyClick(window.get(), Qt::Key_5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не удалось записать оценку в файл XMP\n%1\n\nПричина: это символическая "
                                            "ссылка, файл оставлен как есть.")
                                 .arg(QString::fromStdString(folder.File("a.JPG.xmp"))));
    window->ThumbListViewer->SelectSlot(1);
    QTest::keyClick(window.get(), Qt::Key_5);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("файл не читается как XMP, оставлен без изменений")));
    EXPECT_EQ(elsewhere.Read("target.xmp"), kDarktableSidecar);
    EXPECT_EQ(folder.Read("b.JPG.xmp"), "<x:xmpmeta broken");
    EXPECT_FALSE(Caption(0).contains(QStringLiteral("★")));
}

TEST_F(RatingWindowTest, DeleteTakesTheSidecarIntoTheTrash) {
    const QString a = Jpeg("a.JPG", 120, 90), b = Jpeg("b.JPG", 90, 60);
    folder.Write("a.JPG.xmp", kDarktableSidecar);
    folder.Write("b.xmp", kLightroomSidecar);
    folder.Write("b.CR2", "raw");  // b.xmp is the raw file's sidecar as well
    OpenShown({a, b});
    window->Delete1Click();
    EXPECT_NE(::access(folder.File("a.JPG.xmp").c_str(), F_OK), 0);
    EXPECT_EQ(folder.Read("data/Trash/files/a.JPG.xmp"), kDarktableSidecar);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.File("data/Trash/files/a.JPG"))));

    window->ThumbListViewer->SelectSlot(1);
    window->Delete1Click();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.File("data/Trash/files/b.JPG"))));
    EXPECT_EQ(folder.Read("b.xmp"), kLightroomSidecar) << "the raw file's sidecar stays with it";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RatingWindowTest, RenameRenamesTheSidecarToo) {
    const QString a = Jpeg("a.JPG", 120, 90), b = Jpeg("b.JPG", 90, 60);
    folder.Write("a.JPG.xmp", kDarktableSidecar);
    folder.Write("b.xmp", kLightroomSidecar);
    OpenShown({a, b});
    QTest::keyClick(window.get(), Qt::Key_2);
    window->Rename1Click();
    EXPECT_NE(::access(folder.File("a.JPG.xmp").c_str(), F_OK), 0);
    EXPECT_EQ(Rating("[bad] a.JPG.xmp"), 2);
    // The renamed picture finds its renamed sidecar.
    QTest::keyClick(window.get(), Qt::Key_4);
    EXPECT_EQ(Rating("[bad] a.JPG.xmp"), 4);
    EXPECT_NE(::access(folder.File("a.JPG.xmp").c_str(), F_OK), 0);

    window->ThumbListViewer->SelectSlot(1);
    window->Rename1Click();
    EXPECT_EQ(folder.Read("[bad] b.xmp"), kLightroomSidecar);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RatingWindowTest, ASidecarThatIsALinkStaysWhereItIs) {
    TempFolder elsewhere;
    elsewhere.Write("target.xmp", kDarktableSidecar);
    const QString a = Jpeg("a.JPG", 120, 90);
    ASSERT_EQ(::symlink(elsewhere.File("target.xmp").c_str(), folder.File("a.JPG.xmp").c_str()), 0);
    OpenShown({a});
    boxes.clear();
    window->Rename1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Warning);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("оставлен на месте")));
    struct stat info {};
    EXPECT_EQ(::lstat(folder.File("a.JPG.xmp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(elsewhere.Read("target.xmp"), kDarktableSidecar);
}

TEST(RatingTextsTest, EachProblemHasItsReason) {
    using sidecar::Problem;
    const struct {
        sidecar::Outcome outcome;
        const char* reason;
    } cases[] = {
        {{Problem::FolderNotWritable, EACCES, "/p/a.JPG.xmp"}, "нет прав на запись в папку"},
        {{Problem::FolderNotWritable, EROFS, "/p/a.JPG.xmp"}, "диск доступен только для чтения"},
        {{Problem::WriteFailed, ENOSPC, "/p/a.JPG.xmp"}, "на диске нет места"},
        {{Problem::Link, 0, "/p/a.JPG.xmp"}, "это символическая ссылка, файл оставлен как есть"},
        {{Problem::Unparsable, 0, "/p/a.JPG.xmp"}, "файл не читается как XMP, оставлен без изменений"},
        {{Problem::TooLarge, 0, "/p/a.JPG.xmp"}, "файл слишком большой для XMP, оставлен как есть"},
        {{Problem::NotAFile, 0, "/p/a.JPG.xmp"}, "это не обычный файл"},
        {{Problem::LibraryFailed, ENOMEM, "/p/a.JPG.xmp"}, "не хватает памяти"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::SidecarWriteFailureText(c.outcome),
                  QStringLiteral("Не удалось записать оценку в файл XMP\n/p/a.JPG.xmp\n\nПричина: %1.")
                      .arg(QString::fromUtf8(c.reason)));
    }
    EXPECT_EQ(ui::RatingMark(-1), QStringLiteral("✕"));
    EXPECT_EQ(ui::RatingMark(0), QString());
    EXPECT_EQ(ui::RatingMark(3), QStringLiteral("★★★"));
}

}  // namespace
}  // namespace orlenta::test
