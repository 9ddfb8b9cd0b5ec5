#include "ui/FileTriage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstdio>

#include "ui/FailureReasons.h"

namespace orlenta::ui {

namespace {

TriageResult Failed(const QString& reason) { return TriageResult{false, QString(), reason, {}}; }

QString ReasonOf(int error) {
    switch (error) {
        case ENOENT: return QCoreApplication::translate("FileTriage", "файл не найден");
        case EEXIST:
        case ENOTEMPTY: return QCoreApplication::translate("FileTriage", "файл с таким именем уже есть");
        case EACCES:
        case EPERM: return QCoreApplication::translate("FileTriage", "нет прав на изменение папки");
        case EROFS: return QCoreApplication::translate("FileTriage", "диск доступен только для чтения");
        case ENAMETOOLONG: return QCoreApplication::translate("FileTriage", "новое имя слишком длинное");
        case ENOSPC: return QCoreApplication::translate("FileTriage", "на диске нет места");
        case EBUSY: return QCoreApplication::translate("FileTriage", "файл занят");
        default: return SystemErrorText(error);
    }
}

// Both commands act on files only: an empty name, a folder or a missing
// file is refused before anything is touched.
QString SourceProblem(const QByteArray& fileName) {
    if (fileName.isEmpty()) return QCoreApplication::translate("FileTriage", "имя файла пустое");
    if (fileName.endsWith('/')) return QCoreApplication::translate("FileTriage", "это имя папки, а не файла");
    struct stat info {};
    if (::lstat(fileName.constData(), &info) != 0) return ReasonOf(errno);
    if (S_ISDIR(info.st_mode)) return QCoreApplication::translate("FileTriage", "это папка, а не файл");
    return QString();
}

// Qt 6.4 does not check that it found a trash folder: when the data folder
// ($XDG_DATA_HOME, by default ~/.local/share) does not exist, it "trashes"
// the file into files/ under the current folder. Making the home trash
// first leaves Qt a real folder whichever trash it picks (it falls back to
// the home trash when the disk's own one cannot be made).
QString EnsureHomeTrash() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return QCoreApplication::translate("FileTriage", "не найдена папка данных пользователя для корзины");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QFileInfo(dataHome).isDir()) {
        if (!QDir().mkpath(dataHome))
            return QCoreApplication::translate("FileTriage", "не удаётся создать папку %1")
                .arg(QDir::toNativeSeparators(dataHome));
        QFile::setPermissions(dataHome, ownerOnly);
    }
    const QString trash = dataHome + QStringLiteral("/Trash");
    if (!QFileInfo(trash).isDir() && !QDir(dataHome).mkdir(QStringLiteral("Trash"), ownerOnly))
        return QCoreApplication::translate("FileTriage", "не удаётся создать корзину %1")
            .arg(QDir::toNativeSeparators(trash));
    return QString();
}

// rename() that never replaces an existing file. renameat2 does it in one
// step; where the file system cannot (EINVAL), a hard link refuses an
// existing name just as well; where there are no hard links either (FAT,
// some network shares) only a check before the rename is left, and a file
// created between the two would be replaced. Returns 0 or the errno.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0) return 0;
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Qt 6.4 writes the trash entry's Path as plain text, so a name with a
// newline splits the entry and one with '%' reads back as another name; a
// file manager then cannot put the file back. The entry is written again as
// the freedesktop.org trash format has it: the path's bytes percent-encoded
// (every byte but unreserved ASCII and '/'), in one line. The rewrite
// replaces the entry in one step; if it cannot, Qt's entry stays.
void RewriteTrashInfo(const QString& trashedFile, const QByteArray& originalPath) {
    const QFileInfo trashed(trashedFile);
    const QString infoPath =
        trashed.dir().absoluteFilePath(QStringLiteral("../info/")) + trashed.fileName() + QStringLiteral(".trashinfo");
    if (!QFileInfo(infoPath).isFile()) return;
    const QByteArray entry = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QString::fromUtf8(originalPath), "/") +
                             "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n";
    QSaveFile save(infoPath);
    if (save.open(QIODevice::WriteOnly) && save.write(entry) == entry.size()) save.commit();
}

}  // namespace

TriageResult MoveToTrash(const QString& fileName) {
    if (QString problem = SourceProblem(QFile::encodeName(fileName)); !problem.isEmpty()) return Failed(problem);
    if (QString problem = EnsureHomeTrash(); !problem.isEmpty()) return Failed(problem);
    QFile file(fileName);
    const QByteArray originalPath = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    if (!file.moveToTrash()) {
        const QString said = file.errorString();
        return Failed(said.isEmpty() ? QCoreApplication::translate("FileTriage", "система не переместила файл") : said);
    }
    RewriteTrashInfo(file.fileName(), originalPath);
    return TriageResult{true, file.fileName(), QString(), {}};
}

TriageResult MoveToTrash(const std::string& fileNameBytes) {
    const QByteArray bytes = QByteArray::fromStdString(fileNameBytes);
    const QString name = QFile::decodeName(bytes);
    // Text would name another file (or none): the bytes that are not UTF-8
    // become replacement characters.
    if (QFile::encodeName(name) != bytes)
        return Failed(QCoreApplication::translate(
            "FileTriage", "имя файла не в кодировке UTF-8, в корзину его переместит только файловый менеджер"));
    return MoveToTrash(name);
}

QString BadName(const QString& fileName) {
    const qsizetype nameStart = fileName.lastIndexOf(u'/') + 1;
    return fileName.left(nameStart) + QStringLiteral("[bad] ") + fileName.mid(nameStart);
}

TriageResult RenameBad(const std::string& fileNameBytes) {
    const QByteArray bytes = QByteArray::fromStdString(fileNameBytes);
    if (QString problem = SourceProblem(bytes); !problem.isEmpty()) return Failed(problem);
    const qsizetype nameStart = bytes.lastIndexOf('/') + 1;
    const QByteArray newBytes = bytes.left(nameStart) + "[bad] " + bytes.mid(nameStart);
    if (int error = RenameNoReplace(bytes, newBytes)) return Failed(ReasonOf(error));
    const QString newName = QFile::decodeName(newBytes);
    return TriageResult{true, newName, QString(),
                        QFile::encodeName(newName) == newBytes ? std::string() : newBytes.toStdString()};
}

TriageResult RenameBad(const QString& fileName) { return RenameBad(QFile::encodeName(fileName).toStdString()); }

QString TrashFailureText(const QString& fileName, const QString& reason) {
    return QCoreApplication::translate("FileTriage", "Не удалось переместить в корзину файл\n%1\n\nПричина: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString RenameFailureText(const QString& fileName, const QString& reason) {
    return QCoreApplication::translate("FileTriage", "Не удалось переименовать файл\n%1\n\nПричина: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

}  // namespace orlenta::ui
