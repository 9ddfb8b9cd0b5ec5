#include "tools/score/QtStartup.h"

#include <clocale>

#include "batch/PictSt.h"
#include "imaging/JPEG_IO.h"
#include "util/Parallel.h"
#include "util/func.h"

namespace orlenta::score {

std::unique_ptr<QGuiApplication> StartHeadless(const char* programName) {
    // QGuiApplication keeps references to these for its whole life.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // QGuiApplication took the user's locale
    FuncUnitStart();
    DetectCpu();
    return app;
}

std::jthread PrepareBadgeFontAside() { return orlenta::StartAside(orlenta::PrepareBadgeFont); }

}  // namespace orlenta::score
