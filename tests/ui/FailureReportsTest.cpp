// The failure box never waits and never piles up: failures that come while it
// is open join it, the next one after it was closed opens a new box, and
// nothing is shown once the window is closing. The boxes here are real.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include "batch/PictSt.h"
#include "ui/FailureReports.h"
#include "ui/Messages.h"

namespace orlenta::ui {
namespace {

QMessageBox* OpenBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

void Answer(QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenBox() == nullptr; }, 10000));
}

class FailureReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        SetMessageHandler({});
    }
    void TearDown() override {
        if (QMessageBox* box = OpenBox()) box->close();
        StopRequested = false;
    }
};

TEST_F(FailureReportsTest, FailuresWhileTheBoxIsOpenJoinIt) {
    FailureReports reports(nullptr);
    reports.Report("first");  // returns at once, the box open
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "first");
    reports.Report("second");
    reports.Report("third");
    EXPECT_EQ(OpenBox(), box);
    EXPECT_EQ(reports.Listed(), 3);
    for (const char* text : {"first", "second", "third"}) EXPECT_TRUE(box->text().contains(text)) << text;
    EXPECT_TRUE(box->text().startsWith(QString::fromUtf8("Не удалось проанализировать картинок: 3")));
    Answer(box);

    reports.Report("fourth");
    box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "fourth");
    Answer(box);
}

TEST_F(FailureReportsTest, ManyFailuresShowTheFirstFiveAndAllInTheDetails) {
    FailureReports reports(nullptr);
    for (int i = 1; i <= 8; ++i) reports.Report(QStringLiteral("failure %1").arg(i));
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(box->text().contains(QStringLiteral("failure %1").arg(i))) << i;
    EXPECT_FALSE(box->text().contains("failure 6"));
    EXPECT_TRUE(box->text().contains(QString::fromUtf8("и ещё 3")));
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(box->detailedText().contains(QStringLiteral("failure %1").arg(i))) << i;
    Answer(box);
}

// The box and its window are made with the reports, at the window's start:
// a failure, which may come when memory has run out, opens what is there
// and makes no window (making one reads and converts the program's icon).
TEST_F(FailureReportsTest, TheBoxAndItsWindowAreMadeBeforeAnyFailure) {
    const QWidgetList before = QApplication::topLevelWidgets();
    FailureReports reports(nullptr);
    QMessageBox* made = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!before.contains(widget)) made = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(made, nullptr) << "no box was made with the reports";
    const QWindow* window = made->windowHandle();
    ASSERT_NE(window, nullptr) << "the box has no window yet";
    EXPECT_TRUE(made->testAttribute(Qt::WA_WState_Created));
    for (int round = 0; round < 2; ++round) {
        reports.Report("first");
        ASSERT_EQ(OpenBox(), made) << "round " << round;
        EXPECT_EQ(made->windowHandle(), window) << "round " << round;
        Answer(made);
    }
}

TEST_F(FailureReportsTest, NothingIsShownOnceTheWindowIsClosing) {
    FailureReports reports(nullptr);
    StopRequested = true;
    reports.Report("first");
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(reports.Listed(), 0);
}

}  // namespace
}  // namespace orlenta::ui
