// The main of the window tests: an offscreen QApplication (widgets need one)
// and the program's own start-up. It takes the place of the headless main.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "imaging/JPEG_IO.h"
#include "util/func.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orlenta");
    std::setlocale(LC_NUMERIC, "C");
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();
    return RUN_ALL_TESTS();
}
