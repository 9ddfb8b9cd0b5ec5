#pragma once
// The program start that the analysis needs without a window: the
// application object (image plugins), numbers with '.', the library's start
// and the processor detection.
#include <QCoreApplication>
#include <memory>
#include <thread>

namespace orlenta::score {

// Qt sees only the program name: a picture named like a Qt option
// ("-platform") stays a picture. Only a run that draws pictures needs the
// offscreen QGuiApplication (the badge's font); scores alone start sooner
// with a QCoreApplication.
std::unique_ptr<QCoreApplication> StartHeadless(const char* programName, bool drawsPictures);

// The badge's font found and loaded on a thread of its own while the first
// pictures are read (none when no thread can be had). It must end before
// the application object does.
std::jthread PrepareBadgeFontAside();

}  // namespace orlenta::score
