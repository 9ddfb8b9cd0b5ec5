#pragma once
// The program start that the analysis needs without a window: an offscreen
// QGuiApplication (fonts for the badge, image plugins), numbers with '.',
// the library's start and the processor detection.
#include <QGuiApplication>
#include <memory>
#include <thread>

namespace orlenta::score {

// Qt sees only the program name: a picture named like a Qt option
// ("-platform") stays a picture.
std::unique_ptr<QGuiApplication> StartHeadless(const char* programName);

// The badge's font found and loaded on a thread of its own while the first
// pictures are read (none when no thread can be had). It must end before
// the application object does.
std::jthread PrepareBadgeFontAside();

}  // namespace orlenta::score
