#pragma once
// How the program presents itself to the desktop: its name, the desktop
// entry window managers tie its window to, and its icon; and what it says on
// the command line about itself.
#include <QString>
#include <string>

namespace orlenta::ui {

// Sets the application's name (no display name), desktop file name and window
// icon. Called once, right after the QApplication is made.
void SetUpAppIdentity();

enum class CommandLineRequest { OpenWindow, Help, Version };

// --help or --version anywhere among the arguments; no picture name can be
// either, since the window takes only names with ".JPG" in them.
CommandLineRequest ReadCommandLineRequest(int argc, const char* const* argv);
std::string HelpText();
std::string VersionText();

}  // namespace orlenta::ui
