#pragma once
// The program start that the analysis needs without a window: an offscreen
// QGuiApplication (fonts for the badge, image plugins), numbers with '.',
// the library's start and the processor detection.
#include <QGuiApplication>
#include <memory>

namespace orlenta::score {

// Qt sees only the program name: a picture named like a Qt option
// ("-platform") stays a picture.
std::unique_ptr<QGuiApplication> StartHeadless(const char* programName);

}  // namespace orlenta::score
