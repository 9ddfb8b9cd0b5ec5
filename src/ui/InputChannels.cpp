#include "ui/InputChannels.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "batch/PictSt.h"
#include "batch/PictureList.h"
#include "sidecar/SidecarMoves.h"
#include "ui/FileTriage.h"
#include "ui/Messages.h"
#include "ui/RatingTexts.h"
#include "ui/WasteBasket.h"

namespace orlenta::ui {

TSharpPic* HoldPicture(QWidget* window, TPictureList& pictures, int index, std::unique_lock<std::mutex>& hold) {
    if (index < 0 || index >= pictures.Count()) return nullptr;
    TSharpPic& picture = pictures[index];
    hold = std::unique_lock(picture.Lock, std::try_to_lock);
    if (!hold.owns_lock()) {
        ShowMessage(window, MessageKind::Information, text::PictureBusy(picture.FileName));
        return nullptr;
    }
    return &picture;
}

bool TrashPictureFile(QWidget* window, TSharpPic& picture) {
    // A name typed in another encoding goes by its bytes: its text would
    // name another file.
    const TriageResult result =
        picture.SystemFileName.empty() ? MoveToTrash(picture.FileName) : MoveToTrash(picture.SystemFileName);
    if (!result.ok) {
        // The file is still there: no mark on its thumbnail.
        ShowMessage(window, MessageKind::Error, TrashFailureText(picture.FileName, result.reason));
        return false;
    }
    DrawWasteBasket(*picture.ThumbBitmap);
    return true;
}

bool RenamePictureFile(QWidget* window, TSharpPic& picture) {
    const TriageResult result =
        picture.SystemFileName.empty() ? RenameBad(picture.FileName) : RenameBad(picture.SystemFileName);
    if (!result.ok) {
        // FileName keeps naming the file that is really there.
        ShowMessage(window, MessageKind::Error, RenameFailureText(picture.FileName, result.reason));
        return false;
    }
    picture.FileName = result.newName;
    picture.SystemFileName = result.newNameBytes;
    return true;
}

void TakeSidecarAlong(QWidget* window, const sidecar::Companion& companion, SidecarMove move) {
    if (companion.name.empty()) return;
    const QString name = QFile::decodeName(QByteArray::fromStdString(companion.name));
    if (companion.isLink) {
        ShowMessage(window, MessageKind::Warning, SidecarLinkLeftText(name));
        return;
    }
    if (move == SidecarMove::Trash) {
        const TriageResult result = MoveToTrash(companion.name);
        if (!result.ok) ShowMessage(window, MessageKind::Error, TrashFailureText(name, result.reason));
    } else {
        const TriageResult result = RenameBad(companion.name);
        if (!result.ok) ShowMessage(window, MessageKind::Error, RenameFailureText(name, result.reason));
    }
}

QStringList DroppedFileNames(const QMimeData& data) {
    QStringList names;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    return names;
}

}  // namespace orlenta::ui
