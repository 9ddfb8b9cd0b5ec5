// The main of every headless test program: an offscreen QGuiApplication
// (fonts and image plugins need one) and the program's own start-up.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <clocale>

#include "common/TestFiles.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/ThreadStacks.h"
#include "util/func.h"

int main(int argc, char** argv) {
    // Every test's threads run on the stacks the programs give theirs.
    orlenta::UseProgramThreadStacks();
    const orlenta::test::RuntimeFolder runtime;  // outlives the application
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // QGuiApplication took the user's locale
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();
    return RUN_ALL_TESTS();
}
