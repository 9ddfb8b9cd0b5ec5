#pragma once
// Reading the desktop entry the program installs, as a desktop reads it.
#include <QString>

namespace orlenta::test {

// The value of Key in the [Desktop Entry] group of the file at Path; empty
// when the file, the group or the key is missing. QSettings is no help here:
// it would take the ';' of a list for the start of a comment.
QString DesktopEntryValue(const QString& path, const QString& key);

}  // namespace orlenta::test
