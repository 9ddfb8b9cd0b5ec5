// The window's triage commands and its other input channels: Delete and
// Rename on the selected picture, dropped files, the names a second start
// hands over, and the update check.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <mutex>

#include "sidecar/SidecarMoves.h"
#include "ui/FileTriage.h"
#include "ui/Messages.h"
#include "ui/OpenPictures.h"
#include "ui/PictureBytes.h"
#include "ui/Unit2.h"
#include "ui/UpdateChecker.h"
#include "ui/WasteBasket.h"

namespace orlenta::ui {

void TTntForm2::SetUpInputChannels() {
    setAcceptDrops(true);
    auAutoUpgrader = new UpdateChecker(DefaultUpdateSettings(), this);
    auAutoUpgrader->SetMessageParent(this);
    connect(auAutoUpgrader, &UpdateChecker::HostUnreachable, this, &TTntForm2::auAutoUpgraderHostUnreachable);
}

// The selected picture, locked against the worker; null when there is none
// or the worker is analysing it. The worker holds a picture's lock for its
// whole analysis: the commands never wait for it, they ask the user to try
// again instead.
TSharpPic* TTntForm2::HoldSelectedPicture(std::unique_lock<std::mutex>& hold) {
    if (SelectedPicture < 0 || SelectedPicture >= PictureList().Count()) return nullptr;
    TSharpPic& picture = PictureList()[SelectedPicture];
    hold = std::unique_lock(picture.Lock, std::try_to_lock);
    if (!hold.owns_lock()) {
        ShowMessage(this, MessageKind::Information, text::PictureBusy(picture.FileName));
        return nullptr;
    }
    return &picture;
}

void TTntForm2::Delete1Click() {
    std::unique_lock<std::mutex> hold;
    TSharpPic* held = HoldSelectedPicture(hold);
    if (!held) return;
    TSharpPic& picture = *held;
    const sidecar::Companion sidecar = sidecar::CompanionSidecar(PictureBytes(picture));
    // A name typed in another encoding goes by its bytes: its text would
    // name another file.
    const TriageResult result =
        picture.SystemFileName.empty() ? MoveToTrash(picture.FileName) : MoveToTrash(picture.SystemFileName);
    if (!result.ok) {
        // The file is still there: no mark on its thumbnail.
        ShowMessage(this, MessageKind::Error, TrashFailureText(picture.FileName, result.reason));
        return;
    }
    DrawWasteBasket(*picture.ThumbBitmap);
    hold.unlock();
    RefreshThumbnail(SelectedPicture);
    TakeSidecarAlong(sidecar, SidecarMove::Trash);
}

void TTntForm2::Rename1Click() {
    std::unique_lock<std::mutex> hold;
    TSharpPic* held = HoldSelectedPicture(hold);
    if (!held) return;
    TSharpPic& picture = *held;
    const sidecar::Companion sidecar = sidecar::CompanionSidecar(PictureBytes(picture));
    const TriageResult result =
        picture.SystemFileName.empty() ? RenameBad(picture.FileName) : RenameBad(picture.SystemFileName);
    if (!result.ok) {
        // FileName keeps naming the file that is really there.
        ShowMessage(this, MessageKind::Error, RenameFailureText(picture.FileName, result.reason));
        return;
    }
    picture.FileName = result.newName;
    picture.SystemFileName = result.newNameBytes;
    hold.unlock();
    TakeSidecarAlong(sidecar, SidecarMove::Rename);
}

void TTntForm2::TntSpeedButtonFileClick() { auAutoUpgrader->StartCheck(); }

void TTntForm2::auAutoUpgraderHostUnreachable(const QUrl&, const QString&) { auAutoUpgrader->AbortCheck(); }

void TTntForm2::JvDragDropDrop(const QStringList& names) {
    // One line: a title bar shows line breaks as empty boxes.
    setWindowTitle(names.join(QStringLiteral(" | ")));
    QList<OfferedName> offered;
    for (const QString& name : names) offered << OfferedName{name, {}};
    AddPictures(offered);
    if (StopRequested) return;
    StartWorker();
}

void TTntForm2::OpenClick() {
    const QStringList names = ChoosePictures(this);
    if (names.isEmpty() || StopRequested) return;
    QList<OfferedName> offered;
    for (const QString& name : names) offered << OfferedName{name, {}};
    AddPictures(offered);
    if (StopRequested) return;
    StartWorker();
}

void TTntForm2::JvAppInstancesCmdLineReceived(const QByteArrayList& lines) {
    QList<OfferedName> offered;
    for (const QByteArray& line : lines) offered << FromBytes(line);
    AddPictures(offered);
    StartWorker();
}

void TTntForm2::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTntForm2::dropEvent(QDropEvent* event) {
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    if (names.isEmpty()) return;
    event->acceptProposedAction();
    JvDragDropDrop(names);
}

}  // namespace orlenta::ui
