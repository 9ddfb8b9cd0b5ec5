#include "tools/score/QtStartup.h"

#include <QGuiApplication>

#include <clocale>

#include "batch/PictSt.h"
#include "batch/TempFolder.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/codec/PngMessages.h"
#include "util/Parallel.h"
#include "util/QtMessageLog.h"
#include "util/func.h"

namespace orlenta::score {

namespace {

// Without a runtime folder Qt makes one of its own in the temporary folder
// and leaves it there: the run's private folder serves instead (the owner's
// alone, removed at the end).
void ProvideRuntimeFolder() {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(orlenta::TempFolderPath()));
}

}  // namespace

std::unique_ptr<QCoreApplication> StartHeadless(const char* programName, bool drawsPictures) {
    // Its stderr carries its own messages only: scripts read it.
    SendQtMessagesToLog();
    SendPngMessagesToLog();
    // The application object keeps references to these for its whole life.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (drawsPictures) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        ProvideRuntimeFolder();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::setlocale(LC_NUMERIC, "C");  // the application object took the user's locale
    FuncUnitStart();
    DetectCpu();
    return app;
}

std::jthread PrepareBadgeFontAside() { return orlenta::StartAside(orlenta::PrepareBadgeFont); }

}  // namespace orlenta::score
