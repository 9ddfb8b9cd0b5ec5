// The strip's orders and keys: "sharpest first" is a view of the list, so
// the selection, the triage commands and the pictures' own indexes stay tied
// to the picture pointed at; the arrows walk the strip and Space blinks.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

#include "WindowFixture.h"
#include "ui/MapBlinker.h"
#include "ui/PathLabel.h"
#include "ui/SlotOrder.h"

namespace orlenta::test {
namespace {

using ui::SlotScores;

TEST(SlotOrder, SharperFirstGoesBySharpestThenMeanThenPlace) {
    struct Case {
        const char* what;
        SlotScores a;
        int rowA;
        SlotScores b;
        int rowB;
        bool aFirst;
    };
    const Case cases[] = {
        {"higher sharpest first", {true, 4.6, 1.0}, 5, {true, 4.5, 3.0}, 0, true},
        {"lower sharpest after", {true, 4.5, 3.0}, 0, {true, 4.6, 1.0}, 5, false},
        {"equal sharpest: higher mean", {true, 4.6, 2.4}, 3, {true, 4.6, 2.3}, 1, true},
        {"all equal: earlier place", {true, 4.6, 2.4}, 1, {true, 4.6, 2.4}, 3, true},
        {"all equal: later place after", {true, 4.6, 2.4}, 3, {true, 4.6, 2.4}, 1, false},
        {"scored before unscored", {true, 0.1, 0.1}, 9, {false, 0, 0}, 0, true},
        {"unscored after scored", {false, 0, 0}, 0, {true, 0.1, 0.1}, 9, false},
        {"unscored by place", {false, 0, 0}, 2, {false, 0, 0}, 4, true},
        {"a picture never goes before itself", {true, 1, 1}, 2, {true, 1, 1}, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::SharperFirst(c.a, c.rowA, c.b, c.rowB), c.aFirst) << c.what;
}

// The analysis stands in as a mean read from the name ("m3.4-x.jpg"), so
// each picture's place in the order is known beforehand.
class StripOrderTest : public WindowTest {
protected:
    ui::TTntForm2& OpenScored(const QStringList& names) {
        QByteArrayList bytes;
        for (const QString& name : names) bytes << QFile::encodeName(name);
        window = std::make_unique<ui::TTntForm2>(bytes, [this](TSharpPic& picture) {
            analysis.Pass(picture.FileName);
            const QString base = QFileInfo(picture.FileName).fileName();
            picture.MeanScore = base.mid(1, base.indexOf(u'-') - 1).toDouble();
            picture.State.Set(kStateFinish);
        });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    std::vector<int> Places() const {
        std::vector<int> order;
        for (int place = 0; place < Slots(); ++place) order.push_back(window->ThumbListViewer->SlotAt(place));
        return order;
    }
    void SelectPlace(int place) { window->ThumbListViewer->SelectSlot(window->ThumbListViewer->SlotAt(place)); }
};

TEST_F(StripOrderTest, SharpestFirstIsAViewTheCommandsStillActOnThePicturePointedAt) {
    const QStringList names = {Jpeg("m2.1-a.jpg", 30, 20), Jpeg("m3.4-b.jpg", 30, 20), Jpeg("m1.2-c.jpg", 30, 20),
                               Jpeg("m3.4-d.jpg", 30, 20), Jpeg("m9.9-e.jpg", 30, 20)};
    analysis.Hold(names[4]);  // still waiting when the order is chosen
    OpenScored(names);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
    ASSERT_EQ(Slots(), 5);
    EXPECT_EQ(Places(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(window->ThumbListViewer->AddedOrderAction()->isChecked());

    window->ThumbListViewer->SharpestOrderAction()->trigger();
    EXPECT_TRUE(window->ThumbListViewer->SharpestOrderAction()->isChecked());
    EXPECT_EQ(Places(), (std::vector<int>{1, 3, 0, 2, 4}));

    // The leftmost slot is picture 1: selecting it selects picture 1, and
    // Rename renames picture 1's file.
    SelectPlace(0);
    EXPECT_EQ(window->SelectedPicture, 1);
    window->Rename1Click();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("[bad] m3.4-b.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(names[0]));
    EXPECT_TRUE(QFileInfo::exists(names[3]));
    EXPECT_EQ(window->PictureList()[1].FileName, QString::fromStdString(folder.File("[bad] m3.4-b.jpg")));

    // The waiting picture gets the best mean: it moves to the front when it
    // is done, and the selection stays on picture 1.
    analysis.Release(names[4]);
    ASSERT_TRUE(WaitForState(4, kStateShown));
    EXPECT_EQ(Places(), (std::vector<int>{4, 1, 3, 0, 2}));
    EXPECT_EQ(window->ThumbListViewer->SelectedSlot(), 1);
    EXPECT_EQ(window->SelectedPicture, 1);

    // Back to the order added: the same picture selected, now at place 1.
    window->ThumbListViewer->AddedOrderAction()->trigger();
    EXPECT_EQ(Places(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(window->SelectedPicture, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StripOrderTest, ArrowsWalkTheStripInItsOrderAndSpaceBlinks) {
    const QStringList names = {Jpeg("m2.0-a.jpg", 30, 20), Jpeg("m4.0-b.jpg", 30, 20), Jpeg("m3.0-c.jpg", 30, 20)};
    OpenScored(names);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
    window->ThumbListViewer->SharpestOrderAction()->trigger();  // places: 1, 2, 0
    window->ThumbListViewer->setFocus();

    struct Step {
        Qt::Key key;
        int selected;
    };
    // Nothing selected: Right takes the first place, Left at the first place
    // stays; the last place stops Right.
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Left, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 0},
                          {Qt::Key_Right, 0}, {Qt::Key_Left, 2}, {Qt::Key_Up, 1},    {Qt::Key_Down, 2}};
    for (const Step& step : steps) {
        QTest::keyClick(window->ThumbListViewer, step.key);
        EXPECT_EQ(window->SelectedPicture, step.selected) << step.key;
    }
    // The buttons never take the focus from the strip, and the keys work
    // wherever else they land in the window.
    for (QWidget* button : {static_cast<QWidget*>(window->OpenButton), static_cast<QWidget*>(window->TntSpeedButton),
                            static_cast<QWidget*>(window->TntSpeedButtonFile)})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(window->SelectedPicture, 1);
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(window->Blinker->Active());
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_FALSE(window->Blinker->Active());

    QTest::keyClick(window->ThumbListViewer, Qt::Key_Space);
    EXPECT_TRUE(window->Blinker->Active());
    EXPECT_TRUE(window->TntSpeedButton->isChecked());
    QTest::keyClick(window->ThumbListViewer, Qt::Key_Space);
    EXPECT_FALSE(window->Blinker->Active());
    EXPECT_EQ(window->SelectedPicture, 1);  // Space never changed the selection
}

// The sharp spot's score decides the order before the mean, and the
// selected picture's three numbers lead the status bar and its slot's tool
// tip.
TEST_F(StripOrderTest, SharpestFirstGoesByTheSharpSpotAndTheNumbersAreShown) {
    const QStringList names = {Jpeg("a.jpg", 30, 20), Jpeg("b.jpg", 30, 20), Jpeg("c.jpg", 30, 20)};
    struct Numbers {
        double mean, sharpest, share;
    };
    const Numbers numbers[] = {{2.5, 4.0, 0.25}, {1.2, 4.6, 0.666}, {3.1, 4.0, 0.1}};
    QByteArrayList bytes;
    for (const QString& name : names) bytes << QFile::encodeName(name);
    window = std::make_unique<ui::TTntForm2>(bytes, [&](TSharpPic& picture) {
        const Numbers& n = numbers[names.indexOf(picture.FileName)];
        picture.MeanScore = n.mean;
        picture.Sharpest = {true, 0, 0, 1, n.sharpest};
        picture.SharpShare = n.share;
        picture.State.Set(kStateFinish);
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
    window->ThumbListViewer->SharpestOrderAction()->trigger();
    EXPECT_EQ(Places(), (std::vector<int>{1, 2, 0}));  // 4.6; then 4.0 with the higher mean

    window->ThumbListViewer->SelectSlot(1);
    EXPECT_EQ(window->ScoresPanel->text(), QString::fromUtf8("1.20 · самое резкое 4.6 · 67 % резко ·"));
    EXPECT_EQ(window->StatusPanel->Path(), names[1]);
    const QModelIndex slot = window->ThumbListViewer->model()->index(0, 0);
    EXPECT_EQ(slot.data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("1.20 · самое резкое 4.6 · 67 % резко\n") + names[1]);
}

}  // namespace
}  // namespace orlenta::test
