#include "tools/score/QtStartup.h"

#include <clocale>
#include <system_error>

#include "batch/PictSt.h"
#include "imaging/JPEG_IO.h"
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

std::jthread PrepareBadgeFontAside() {
    try {
        return std::jthread([] {
            try {
                orlenta::PrepareBadgeFont();
            } catch (...) {
                // The first badge will load the font itself and report what fails.
            }
        });
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace orlenta::score
