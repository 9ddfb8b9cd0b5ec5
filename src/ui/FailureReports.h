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
    explicit FailureReports(QWidget* parent) : parent_(parent) {}

    // Shows Message in the open box, or in a new one when none is open.
    // Nothing more is shown once the window is closing.
    void Report(const QString& message);
    // The reports in the open box (0 when none is open).
    int Listed() const;

private:
    QWidget* parent_;
    QPointer<QMessageBox> box_;
    QStringList listed_;
};

}  // namespace orlenta::ui
