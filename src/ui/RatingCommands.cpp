// Ratings from the window: the keys 1 to 5, 0 and X and the same commands in
// the strip's context menu write xmp:Rating into the selected picture's
// sidecar; the rating shows in the slot's caption row and the status bar.
// A sidecar goes along when its picture is trashed or renamed.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "sidecar/Sidecar.h"
#include "sidecar/SidecarMoves.h"
#include "ui/FileTriage.h"
#include "ui/Messages.h"
#include "ui/PictureBytes.h"
#include "ui/RatingTexts.h"
#include "ui/ThumbStrip.h"
#include "ui/Unit2.h"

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

void TTntForm2::SetUpRatings() {
    QMenu* menu = ThumbListViewer->ContextMenu();
    menu->addSeparator();
    for (int stars = 1; stars <= sidecar::kMaxStars; ++stars) {
        QAction* action = RatingAction(this, StarsCommandText(stars), QKeySequence(Qt::Key_0 + stars),
                                       QStringLiteral("Rate%1").arg(stars));
        connect(action, &QAction::triggered, this, [this, stars] { RateClick(stars); });
        RatingActions.push_back(action);
    }
    QAction* clear = RatingAction(this, ClearRatingCommandText(), QKeySequence(Qt::Key_0), QStringLiteral("Rate0"));
    connect(clear, &QAction::triggered, this, [this] { RateClick(sidecar::kNoRating); });
    RatingActions.push_back(clear);
    QAction* reject = RatingAction(this, RejectCommandText(), QKeySequence(Qt::Key_X), QStringLiteral("Reject"));
    connect(reject, &QAction::triggered, this, &TTntForm2::RejectClick);
    RatingActions.push_back(reject);
    menu->addActions({RatingActions.begin(), RatingActions.end()});
}

int TTntForm2::RatingOf(int index) const {
    return index >= 0 && index < static_cast<int>(ratings_.size()) ? ratings_[static_cast<size_t>(index)]
                                                                   : sidecar::kNoRating;
}

void TTntForm2::ReadSidecarRating(int index) {
    if (index >= static_cast<int>(ratings_.size())) ratings_.resize(static_cast<size_t>(index) + 1, sidecar::kNoRating);
    const sidecar::RatingRead read = sidecar::ReadRating(PictureBytes(PictureList()[index]));
    if (!read.Ok()) {
        // After the pictures of this call are in the strip and the worker
        // runs: a box now would hold both up until it is answered.
        QTimer::singleShot(0, this, [this, text = SidecarReadFailureText(read)] { failures_.Report(text); });
        return;
    }
    ratings_[static_cast<size_t>(index)] = read.rating.value.value_or(sidecar::kNoRating);
}

void TTntForm2::RateClick(int rating) {
    if (StopRequested) return;
    const int index = ThumbListViewer->SelectedSlot();
    if (index < 0 || index >= PictureList().Count()) return;
    const sidecar::Outcome outcome = sidecar::WriteRating(PictureBytes(PictureList()[index]), rating);
    if (!outcome.Ok()) {
        ShowMessage(this, MessageKind::Error, SidecarWriteFailureText(outcome));
        return;
    }
    if (index >= static_cast<int>(ratings_.size())) ratings_.resize(static_cast<size_t>(index) + 1, sidecar::kNoRating);
    ratings_[static_cast<size_t>(index)] = rating;
    ThumbListViewer->viewport()->update();  // the caption row shows the new mark
    ShowRating();
}

void TTntForm2::RejectClick() {
    const int index = ThumbListViewer->SelectedSlot();
    RateClick(RatingOf(index) == sidecar::kRejected ? sidecar::kNoRating : sidecar::kRejected);
}

void TTntForm2::ShowRating() {
    const int index = ThumbListViewer->SelectedSlot();
    RatingPanel->setText(index >= 0 && index < PictureList().Count() ? RatingStatusText(RatingOf(index)) : QString());
}

void TTntForm2::TakeSidecarAlong(const sidecar::Companion& companion, SidecarMove move) {
    if (companion.name.empty()) return;
    const QString name = QFile::decodeName(QByteArray::fromStdString(companion.name));
    if (companion.isLink) {
        ShowMessage(this, MessageKind::Warning, SidecarLinkLeftText(name));
        return;
    }
    if (move == SidecarMove::Trash) {
        const TriageResult result = MoveToTrash(companion.name);
        if (!result.ok) ShowMessage(this, MessageKind::Error, TrashFailureText(name, result.reason));
    } else {
        const TriageResult result = RenameBad(companion.name);
        if (!result.ok) ShowMessage(this, MessageKind::Error, RenameFailureText(name, result.reason));
    }
}

}  // namespace orlenta::ui
