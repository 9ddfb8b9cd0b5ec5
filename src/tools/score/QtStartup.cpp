#include "tools/score/QtStartup.h"

#include <QGuiApplication>

#include <clocale>

#include "batch/PictSt.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/Parallel.h"
#include "util/func.h"

namespace orlenta::score {

std::unique_ptr<QCoreApplication> StartHeadless(const char* programName, bool drawsPictures) {
    // The application object keeps references to these for its whole life.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (drawsPictures) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
