#include "ui/FailureReports.h"

#include <QMessageBox>

#include "batch/PictSt.h"
#include "ui/Messages.h"

namespace orlenta::ui {

FailureReports::FailureReports(QWidget* parent) : box_(MakeNoticeBox(parent, MessageKind::Error)) {}

FailureReports::~FailureReports() { delete box_.data(); }

void FailureReports::Report(const QString& message) {
    if (StopRequested || !box_) return;
    if (box_->isVisible()) {
        listed_ << message;
        box_->setText(text::AnalysisFailures(listed_));
        box_->setDetailedText(listed_.size() > text::kFailuresShown ? listed_.join(QStringLiteral("\n\n")) : QString());
        return;
    }
    listed_ = QStringList{message};
    box_->setDetailedText(QString());
    OpenNotice(*box_, MessageKind::Error, text::AnalysisFailures(listed_));
}

int FailureReports::Listed() const { return box_ && box_->isVisible() ? static_cast<int>(listed_.size()) : 0; }

}  // namespace orlenta::ui
