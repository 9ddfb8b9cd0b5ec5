#pragma once
// The start of every test program that opens windows: an offscreen
// QApplication (widgets need one) and the program's own start-up, with what
// sets one program's runs apart.
#include <functional>

namespace orlenta::test {

struct WindowTestSettings {
    // QT_SCALE_FACTOR for the whole run (read when the application starts);
    // null keeps the screen at its own scale.
    const char* scaleFactor = nullptr;
    // Names the application (and may install its language) once it exists;
    // empty: the name alone, as the window's tests need it.
    std::function<void()> identify;
};

// Runs the program's tests (main's arguments) and gives main's exit status.
int RunWindowTests(int argc, char** argv, const WindowTestSettings& settings);

}  // namespace orlenta::test
