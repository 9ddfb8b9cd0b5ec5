// The main of the window tests: an offscreen QApplication (widgets need one)
// and the program's own start-up. It takes the place of the headless main.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>

#include "imaging/codec/JPEG_IO.h"
#include "util/func.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orlenta");
    // Tests close windows; that must not end the application's event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window stores the JPEG library's processor setting system-wide at
    // start; keep the tests' copy out of /etc.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir.path());
    std::setlocale(LC_NUMERIC, "C");
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();
    return RUN_ALL_TESTS();
}
