#include "ui/OpenPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orlenta::ui {

namespace {

PictureChooser& Chooser() {
    static PictureChooser chooser;
    return chooser;
}

QString& LastFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QStringList ChoosePictures(QWidget* parent) {
    if (Chooser()) return Chooser()(parent);
    // Only names with ".jpg" in any letter case are taken. The dialog's
    // filters ignore case; a desktop's own dialog may not, hence both.
    const QString filters = QCoreApplication::translate("OpenPictures", "Снимки JPEG") +
                            QStringLiteral(" (*.jpg *.JPG)\n") +
                            QCoreApplication::translate("OpenPictures", "Все файлы") + QStringLiteral(" (*)");
    const QString start = LastFolder().isEmpty() ? QDir::currentPath() : LastFolder();
    const QStringList names = QFileDialog::getOpenFileNames(
        parent, QCoreApplication::translate("OpenPictures", "Открыть снимки"), start, filters);
    if (!names.isEmpty()) LastFolder() = QFileInfo(names.front()).absolutePath();
    return names;
}

void SetPictureChooser(PictureChooser chooser) { Chooser() = std::move(chooser); }

}  // namespace orlenta::ui
