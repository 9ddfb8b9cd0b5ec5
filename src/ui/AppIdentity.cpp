#include "ui/AppIdentity.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cstring>

#include "BuildSettings.h"

namespace orlenta::ui {

void SetUpAppIdentity() {
    // The name is also the class of the window (WM_CLASS), which the desktop
    // entry's StartupWMClass names.
    // No display name: Qt would append it to every window title, and the
    // title bar must read the window's caption alone. Boxes take their title
    // from the name.
    QApplication::setApplicationName(QStringLiteral("Orlenta"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build::kAppId));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1.png").arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

CommandLineRequest ReadCommandLineRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return CommandLineRequest::Help;
        if (std::strcmp(argv[i], "--version") == 0) return CommandLineRequest::Version;
    }
    return CommandLineRequest::OpenWindow;
}

std::string HelpText() {
    return "Usage: orlenta [PICTURE.JPG]...\n"
           "Opens the window that rates how sharp photos are, region by region, and\n"
           "lets you triage the batch: a thumbnail strip with a coloured score badge\n"
           "per picture, a red / yellow / green sharpness map that blinks over the\n"
           "selected picture, and keys to move a picture to the trash (Del) or to\n"
           "rename it with the prefix \"[bad] \" (F2).\n"
           "\n"
           "Only names that contain \".JPG\" in any letter case are taken, at most 52\n"
           "per run. Starting the program while its window is open hands the names\n"
           "to that window and ends at once. Pictures can also be dropped on the\n"
           "window.\n"
           "\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "The window speaks Russian in a Russian locale and English in any other.\n"
           "\n"
           "Files:\n"
           "  The log of pictures that could not be read is orlenta.log beside the\n"
           "  program when its folder can be written and it is not the folder the\n"
           "  program is installed to; otherwise $XDG_STATE_HOME/orlenta/orlenta.log\n"
           "  (~/.local/state/orlenta/orlenta.log by default). A log above 1,000,000\n"
           "  bytes is renamed to orlenta.log1.bak. Pictures whose names begin with\n"
           "  a rating from 0 to 6 and a blank add training rows to Stat.txt in the\n"
           "  current folder.\n"
           "\n"
           "See also orlenta-score(1), which rates pictures on the command line with\n"
           "the same numbers.\n";
}

std::string VersionText() { return std::string("orlenta ") + build::kVersion + "\n"; }

}  // namespace orlenta::ui
