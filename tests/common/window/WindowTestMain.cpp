#include "common/window/WindowTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>

#include "common/TestFiles.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/func.h"

namespace orlenta::test {

int RunWindowTests(int argc, char** argv, const WindowTestSettings& settings) {
    const RuntimeFolder runtime;  // outlives the application
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (settings.scaleFactor) qputenv("QT_SCALE_FACTOR", settings.scaleFactor);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (settings.identify)
        settings.identify();
    else
        QApplication::setApplicationName("Orlenta");
    // Tests close windows; that must not end the application's event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window stores the JPEG library's processor setting system-wide at
    // start; keep the tests' copy out of /etc.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir.path());
    std::setlocale(LC_NUMERIC, "C");  // QApplication took the user's locale
    FuncUnitStart();
    DetectCpu();
    return RUN_ALL_TESTS();
}

}  // namespace orlenta::test
