// The way in without a shell: the Open command (its button and Ctrl+O) hands
// the chosen files to the batch as a drop does, and an empty window says how
// to add pictures.
#include <QToolButton>

#include "WindowFixture.h"
#include "ui/OpenPictures.h"
#include "ui/PictureView.h"

namespace orlenta::test {
namespace {

class OpenCommandTest : public WindowTest {
protected:
    void TearDown() override {
        ui::SetPictureChooser({});
        WindowTest::TearDown();
    }
    // The dialog answers with Names; each opening is counted.
    void Choose(const QStringList& names) {
        ui::SetPictureChooser([this, names](QWidget* parent) {
            ++dialogs;
            parents.push_back(parent);
            return names;
        });
    }
    ui::TTntForm2& Shown() {
        Open();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    int dialogs = 0;
    std::vector<QWidget*> parents;
};

TEST_F(OpenCommandTest, TheButtonAddsTheChosenPicturesAndAnalysesThem) {
    const QString a = Jpeg("a.jpg", 120, 90), b = Jpeg("B.JPG", 90, 120);
    const QString notes = QString::fromStdString(folder.File("notes.txt"));
    Choose({a, notes, b});
    Shown();
    QTest::mouseClick(window->OpenButton, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], window.get());
    ASSERT_EQ(window->PictureList().Count(), 2);  // the text file is not a picture
    EXPECT_EQ(window->PictureList()[0].FileName, a);
    EXPECT_EQ(window->PictureList()[1].FileName, b);
    ASSERT_TRUE(WaitForState(0, kStateShown));
    ASSERT_TRUE(WaitForState(1, kStateShown));
    EXPECT_EQ(Slots(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpenCommandTest, CtrlOOpensTheDialogAndCancelAddsNothing) {
    Choose({});
    Shown();
    window->ThumbListViewer->setFocus();
    QTest::keyClick(window->ThumbListViewer, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(window->PictureList().Count(), 0);
    EXPECT_FALSE(window->Batch().Running());
    EXPECT_EQ(window->OpenButton->text(), QString::fromUtf8("Открыть"));
    EXPECT_EQ(window->OpenButton->toolTip(), QString::fromUtf8("Открыть снимки (Ctrl+O)"));
}

TEST_F(OpenCommandTest, AnEmptyWindowSaysHowToAddPicturesUntilOneIsAdded) {
    const QString hint = QString::fromUtf8(
        "Добавьте снимки: кнопка «Открыть» (Ctrl+O), перетаскивание в окно или имена файлов в командной строке");
    Shown();
    EXPECT_EQ(window->ImgViewMain->Placeholder(), hint);
    // It is drawn: the middle of the empty view holds dark text pixels.
    const QImage view = window->ImgViewMain->viewport()->grab().toImage();
    int dark = 0;
    for (int x = 0; x < view.width(); ++x)
        if (qGray(view.pixel(x, view.height() / 2)) < 128) ++dark;
    EXPECT_GT(dark, 0);

    // A name that is not a picture leaves the window empty, and it says so
    // still; a picture ends it.
    window->JvDragDropDrop({QString::fromStdString(folder.File("notes.txt"))});
    EXPECT_EQ(window->ImgViewMain->Placeholder(), hint);
    window->JvDragDropDrop({Jpeg("a.jpg", 120, 90)});
    EXPECT_TRUE(window->ImgViewMain->Placeholder().isEmpty());
    ASSERT_TRUE(WaitForState(0, kStateShown));
}

}  // namespace
}  // namespace orlenta::test
