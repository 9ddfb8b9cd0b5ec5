#pragma once
// The boxes that tell the user which picture could not be analysed. Reports
// arrive while the worker goes on; they wait in line and are shown one box
// at a time, so a run of failures never stacks boxes on top of each other.
#include <QString>
#include <deque>

class QWidget;

namespace orlenta::ui {

class FailureReports {
public:
    explicit FailureReports(QWidget* parent) : parent_(parent) {}

    // Shows Message now, or after the boxes before it have been closed.
    // Nothing more is shown once the window is closing.
    void Report(const QString& message);
    int Pending() const { return static_cast<int>(pending_.size()); }

private:
    QWidget* parent_;
    std::deque<QString> pending_;
    bool showing_ = false;
};

}  // namespace orlenta::ui
