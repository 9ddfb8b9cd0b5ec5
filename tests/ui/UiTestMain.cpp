// The main of the window tests; it takes the place of the headless main.
#include "common/window/WindowTestMain.h"

int main(int argc, char** argv) { return orlenta::test::RunWindowTests(argc, argv, {}); }
