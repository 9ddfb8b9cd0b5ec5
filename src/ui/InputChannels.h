#pragma once
// The window's triage commands and its other input channels, as the window's
// handlers use them: the selected picture held against the worker, its file
// moved to the waste basket or renamed (its sidecar taken along), and the
// names of dropped files.
#include <QStringList>
#include <mutex>

class QMimeData;
class QWidget;

namespace orlenta {
class TPictureList;
class TSharpPic;
namespace sidecar {
struct Companion;
}
}  // namespace orlenta

namespace orlenta::ui {

// Picture Index of Pictures, locked against the worker by Hold; null when
// there is none, or, the user told to try again, while the worker holds it
// (it holds a picture's lock for its whole analysis: the commands never
// wait for it).
TSharpPic* HoldPicture(QWidget* window, TPictureList& pictures, int index, std::unique_lock<std::mutex>& hold);

// The held picture's file to the waste basket and a waste basket on its
// thumbnail; false, the user told why, when the file is still there.
bool TrashPictureFile(QWidget* window, TSharpPic& picture);
// The held picture's file renamed as bad, and its name with it; false, the
// user told why, when the file kept its name.
bool RenamePictureFile(QWidget* window, TSharpPic& picture);

// A sidecar goes along when its picture is trashed or renamed; a link is
// left where it is, and the user told so.
enum class SidecarMove { Trash, Rename };
void TakeSidecarAlong(QWidget* window, const sidecar::Companion& companion, SidecarMove move);

// The local files among dropped data, by name.
QStringList DroppedFileNames(const QMimeData& data);

}  // namespace orlenta::ui
