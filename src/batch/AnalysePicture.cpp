#include "batch/AnalysePicture.h"

#include <QDir>
#include <QFile>
#include <mutex>

#include "analysis/table/ExportStat.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

// The table is "Stat.txt" in the current folder; it is named with that
// folder, so that a message about it says where it is.
void ExportTrainingRows(TSharpPic& picture) {
    const QString table = QDir::current().absoluteFilePath(QStringLiteral("Stat.txt"));
    try {
        ExportStat(picture, QFile::encodeName(table).toStdString());
    } catch (const InOutError& e) {
        throw TableWriteError(e.what(), e.Code());
    }
}

}  // namespace

void AnalysePicture(TSharpPic& picture, const std::function<void()>& firstStageDone) {
    // Start holds the picture's lock itself. The export reads the file name,
    // which Rename may change on the main thread the moment Start is done,
    // so it holds the lock too (and Compact along with it).
    try {
        picture.Start(firstStageDone);
        std::lock_guard hold(picture.Lock);
        ExportTrainingRows(picture);
    } catch (...) {
        std::lock_guard hold(picture.Lock);
        picture.Compact();
        throw;
    }
    std::lock_guard hold(picture.Lock);
    picture.Compact();
}

}  // namespace orlenta
