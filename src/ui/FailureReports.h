#pragma once
// The box that tells the user which pictures could not be analysed. It never
// waits: the worker goes on while it is open, and a failure that comes while
// it is open joins it, so a run of damaged files gives one box, not a pile.
#include <QPointer>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace orlenta::ui {

class FailureReports {
public:
    // The box is made here, with its window (see MakeNoticeBox).
    explicit FailureReports(QWidget* parent);
    ~FailureReports();
    FailureReports(const FailureReports&) = delete;
    FailureReports& operator=(const FailureReports&) = delete;

    // Shows Message in the open box, or in a new one when none is open.
    // Nothing more is shown once the window is closing.
    void Report(const QString& message);
    // The reports in the open box (0 when none is open).
    int Listed() const;

private:
    QPointer<QMessageBox> box_;  // gone with its parent, if that goes first
    QStringList listed_;
};

}  // namespace orlenta::ui
