#pragma once
// The two triage commands on a picture file: move it into the trash, or put
// "[bad] " in front of its name. Both say whether they worked and, when not,
// why, so that the window can name the file and the reason, leave the slot
// unmarked and keep the old name. Neither ever replaces or loses a file.
#include <QString>
#include <string>

namespace orlenta::ui {

struct TriageResult {
    bool ok = false;
    // RenameBad: the new name. MoveToTrash: where the file now lies in the trash.
    QString newName;
    // Why it failed, in words for the user (empty when it worked).
    QString reason;
    // RenameBad: the file system's bytes of the new name when newName cannot
    // hold them exactly (a name that is not valid UTF-8); else empty.
    std::string newNameBytes;
};

// Moves the file (not a folder) into the user's freedesktop.org trash, where
// the file manager can put it back. A relative name is taken from the
// current folder.
TriageResult MoveToTrash(const QString& fileName);
// The same for a name given as the file system's bytes. A name that is not
// valid UTF-8 is refused: the trash can only be reached by names as text.
TriageResult MoveToTrash(const std::string& fileNameBytes);

// The folder part of FileName (up to and including its last '/'), then
// "[bad] ", then the file-name part. A relative name stays relative.
QString BadName(const QString& fileName);

// Renames the file to BadName(FileName) in place. Fails, touching nothing,
// when a file of the new name exists already.
TriageResult RenameBad(const QString& fileName);
// The same for a name given as the file system's bytes, which need not be
// valid UTF-8.
TriageResult RenameBad(const std::string& fileNameBytes);

// The texts of the window's error boxes: the command, the file, the reason.
QString TrashFailureText(const QString& fileName, const QString& reason);
QString RenameFailureText(const QString& fileName, const QString& reason);

}  // namespace orlenta::ui
