// The window as it opens: caption, size and place, its parts in their order,
// the two views, the timers and the exit command.
#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "WindowFixture.h"
#include "ui/BatchProgress.h"
#include "ui/MapBlinker.h"
#include "ui/PathLabel.h"
#include "ui/PictureView.h"
#include "ui/ToolRow.h"

namespace orlenta::test {
namespace {

TEST_F(WindowTest, OpensCentredWithItsCaption) {
    Open();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Уровень детализации. 0.25 Альфа"));
    EXPECT_EQ(window->size(), QSize(783, 540));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);
    EXPECT_EQ(window->SelectedPicture, -1);  // nothing is selected yet
}

// The status bar shortens a long path as the captions are shortened; neither
// it nor the progress shown beside it ever makes the window wider.
TEST_F(WindowTest, ALongPathNeverWidensTheWindow) {
    Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int width = window->width();
    QString path;
    for (int i = 0; i < 30; ++i) path += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    path += QStringLiteral("/landscape-01.jpg");
    window->AddPicture(path);  // waits: the progress shows
    window->ThumbListViewer->SelectSlot(0);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(window->Progress->isVisible());
    EXPECT_EQ(window->width(), width);
    EXPECT_LE(window->minimumSizeHint().width(), width);
    const QString shown = window->StatusPanel->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("landscape-01.jpg"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_LE(window->StatusPanel->fontMetrics().horizontalAdvance(shown), window->StatusPanel->width());
    EXPECT_EQ(window->StatusPanel->toolTip(), path);
}

TEST_F(WindowTest, PartsFromTopToBottom) {
    Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto top = [&](QWidget* w) { return w->mapTo(window.get(), QPoint(0, 0)).y(); };
    EXPECT_EQ(window->ThumbListViewer->height(), 145);
    EXPECT_LT(top(window->ThumbListViewer), top(window->JvCoolBars));
    EXPECT_LT(top(window->JvCoolBars), top(window->ImgViewMain));
    EXPECT_LT(top(window->ImgViewMain), top(window->statusBar()));
    EXPECT_EQ(window->JvCoolBars->height(), 38);
    EXPECT_NE(window->findChild<QSplitter*>("JvOutlookSplitterTop"), nullptr);

    EXPECT_EQ(window->TntSpeedButton->size(), QSize(34, 34));
    EXPECT_FALSE(window->TntSpeedButton->icon().isNull());
    EXPECT_EQ(window->TntSpeedButtonFile->size(), QSize(68, 34));
    EXPECT_EQ(window->TntSpeedButtonFile->text(), QString::fromUtf8("Проверить"));
    EXPECT_EQ(window->TntSpeedButtonFile->toolTip(), QString::fromUtf8("Проверить новую версию в интернете"));
    EXPECT_TRUE(window->StatusPanel->text().isEmpty());
    EXPECT_FALSE(window->Progress->isVisible());
}

TEST_F(WindowTest, MapViewLiesHiddenOverThePictureView) {
    Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->ImgViewMain->Background(), QColor(255, 251, 240));
    EXPECT_EQ(window->ImgViewMain->ScalingKind(), ui::PictureView::Scaling::Linear);
    EXPECT_EQ(window->ImgViewSharp->Background(), QColor(192, 220, 192));
    EXPECT_EQ(window->ImgViewSharp->ScalingKind(), ui::PictureView::Scaling::Nearest);
    EXPECT_TRUE(window->ImgViewSharp->isHidden());
    EXPECT_EQ(window->ImgViewSharp->parentWidget(), window->ImgViewMain->parentWidget());
}

TEST_F(WindowTest, TimersAsTheWindowOpens) {
    Open();
    EXPECT_TRUE(window->TimerStart->isActive());
    EXPECT_EQ(window->TimerStart->interval(), 500);
    EXPECT_FALSE(window->Blinker->Active());
    EXPECT_EQ(window->Blinker->Timer()->interval(), 1000);
    EXPECT_EQ(window->Blinker->Tag(), 0);
}

TEST_F(WindowTest, ExitClosesTheWindowLikeItsCloseButton) {
    Open();
    window->show();
    QAction* exit = window->JvCoolBars->ExitAction();
    EXPECT_EQ(exit->text(), QString::fromUtf8("Выход"));
    EXPECT_EQ(exit->shortcut(), QKeySequence(QKeySequence::Quit));
    exit->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(StopRequested);
}

}  // namespace
}  // namespace orlenta::test
