// The main of the tests on a screen scaled by 2 (QT_SCALE_FACTOR, read when
// the application starts): otherwise as the window tests' main.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>

#include "imaging/codec/JPEG_IO.h"
#include "util/func.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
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
