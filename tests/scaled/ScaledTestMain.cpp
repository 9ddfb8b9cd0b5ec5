// The main of the tests on a screen scaled by 2: otherwise as the window
// tests' main.
#include "common/window/WindowTestMain.h"

int main(int argc, char** argv) { return orlenta::test::RunWindowTests(argc, argv, {.scaleFactor = "2"}); }
