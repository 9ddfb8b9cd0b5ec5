#include "ui/FailureReports.h"

#include "batch/PictSt.h"
#include "ui/Messages.h"

namespace orlenta::ui {

void FailureReports::Report(const QString& message) {
    pending_.push_back(message);
    // A report that arrives while a box is open (its event loop runs) only
    // joins the line; the loop below shows it when the open box is closed.
    if (showing_) return;
    showing_ = true;
    while (!pending_.empty() && !StopRequested) {
        const QString next = pending_.front();
        pending_.pop_front();
        ShowMessage(parent_, MessageKind::Error, next);
    }
    pending_.clear();
    showing_ = false;
}

}  // namespace orlenta::ui
