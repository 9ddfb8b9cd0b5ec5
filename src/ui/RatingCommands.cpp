#include "ui/RatingCommands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "batch/PictureList.h"
#include "batch/StopFlag.h"
#include "sidecar/Sidecar.h"
#include "ui/FailureReports.h"
#include "ui/Messages.h"
#include "ui/PictureBytes.h"
#include "ui/RatingTexts.h"
#include "ui/ThumbStrip.h"

namespace orlenta::ui {

namespace {

QAction* RatingAction(QWidget* owner, const QString& text, const QKeySequence& key, const QString& name) {
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    // Anywhere in the window: a photographer rates while looking at the
    // picture, not at the strip.
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

}  // namespace

RatingCommands::RatingCommands(QWidget* window, ThumbStripView* strip, TPictureList& pictures, QLabel* panel,
                               FailureReports& failures)
    : window_(window), strip_(strip), pictures_(pictures), panel_(panel), failures_(failures) {
    for (int stars = 1; stars <= sidecar::kMaxStars; ++stars) {
        QAction* action = RatingAction(window, StarsCommandText(stars), QKeySequence(Qt::Key_0 + stars),
                                       QStringLiteral("Rate%1").arg(stars));
        QObject::connect(action, &QAction::triggered, window, [this, stars] { Rate(stars); });
        actions_.push_back(action);
    }
    QAction* clear = RatingAction(window, ClearRatingCommandText(), QKeySequence(Qt::Key_0), QStringLiteral("Rate0"));
    QObject::connect(clear, &QAction::triggered, window, [this] { Rate(sidecar::kNoRating); });
    actions_.push_back(clear);
    QAction* reject = RatingAction(window, RejectCommandText(), QKeySequence(Qt::Key_X), QStringLiteral("Reject"));
    QObject::connect(reject, &QAction::triggered, window, [this] { Reject(); });
    actions_.push_back(reject);
    QMenu* menu = strip->ContextMenu();
    menu->addSeparator();
    menu->addActions({actions_.begin(), actions_.end()});
}

int RatingCommands::Of(int index) const {
    return index >= 0 && index < static_cast<int>(ratings_.size()) ? ratings_[static_cast<size_t>(index)]
                                                                   : sidecar::kNoRating;
}

void RatingCommands::Remember(int index, int rating) {
    if (index >= static_cast<int>(ratings_.size())) ratings_.resize(static_cast<size_t>(index) + 1, sidecar::kNoRating);
    ratings_[static_cast<size_t>(index)] = rating;
}

void RatingCommands::ReadSidecar(int index) {
    Remember(index, sidecar::kNoRating);
    const sidecar::RatingRead read = sidecar::ReadRating(PictureBytes(pictures_[index]));
    if (!read.Ok()) {
        // After the pictures of this call are in the strip and the worker
        // runs: a box now would hold both up until it is answered.
        QTimer::singleShot(0, window_, [this, text = SidecarReadFailureText(read)] { failures_.Report(text); });
        return;
    }
    Remember(index, read.rating.value.value_or(sidecar::kNoRating));
}

void RatingCommands::Rate(int rating) {
    if (StopRequested) return;
    const int index = strip_->SelectedSlot();
    if (index < 0 || index >= pictures_.Count()) return;
    const sidecar::Outcome outcome = sidecar::WriteRating(PictureBytes(pictures_[index]), rating);
    if (!outcome.Ok()) {
        ShowMessage(window_, MessageKind::Error, SidecarWriteFailureText(outcome));
        return;
    }
    Remember(index, rating);
    strip_->viewport()->update();  // the caption row shows the new mark
    Show();
}

void RatingCommands::Reject() {
    Rate(Of(strip_->SelectedSlot()) == sidecar::kRejected ? sidecar::kNoRating : sidecar::kRejected);
}

void RatingCommands::Show() {
    const int index = strip_->SelectedSlot();
    panel_->setText(index >= 0 && index < pictures_.Count() ? RatingStatusText(Of(index)) : QString());
}

}  // namespace orlenta::ui
