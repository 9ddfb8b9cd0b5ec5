// Failure reports wait in line: one box at a time, in order, none after the
// window was asked to close.
#include <gtest/gtest.h>

#include <vector>

#include "batch/PictSt.h"
#include "ui/FailureReports.h"
#include "ui/Messages.h"

namespace orlenta::ui {
namespace {

class FailureReportsTest : public ::testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override {
        SetMessageHandler({});
        StopRequested = false;
    }
};

TEST_F(FailureReportsTest, ReportsArrivingWhileABoxIsOpenWaitTheirTurn) {
    FailureReports reports(nullptr);
    std::vector<QString> shown;
    int open = 0, mostOpen = 0;
    SetMessageHandler([&](MessageKind kind, const QString& text, QMessageBox::StandardButtons) {
        EXPECT_EQ(kind, MessageKind::Error);
        mostOpen = std::max(mostOpen, ++open);
        shown.push_back(text);
        // Two more failures come in while this box is open.
        if (text == "first") {
            reports.Report("second");
            reports.Report("third");
        }
        --open;
        return QMessageBox::Ok;
    });
    reports.Report("first");
    EXPECT_EQ(shown, (std::vector<QString>{"first", "second", "third"}));
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(reports.Pending(), 0);
}

TEST_F(FailureReportsTest, NothingIsShownOnceTheWindowIsClosing) {
    FailureReports reports(nullptr);
    std::vector<QString> shown;
    SetMessageHandler([&](MessageKind, const QString& text, QMessageBox::StandardButtons) {
        shown.push_back(text);
        if (text == "first") {
            reports.Report("second");
            StopRequested = true;
        }
        return QMessageBox::Ok;
    });
    reports.Report("first");
    reports.Report("third");
    EXPECT_EQ(shown, std::vector<QString>{"first"});
    EXPECT_EQ(reports.Pending(), 0);
}

}  // namespace
}  // namespace orlenta::ui
