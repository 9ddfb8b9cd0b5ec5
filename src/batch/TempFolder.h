#pragma once
// The run's private folder for temporary files: created on first use inside
// QDir::tempPath() with mode 0700 and an unpredictable name
// ("orlenta-<pid>-XXXXXX"), so no other user can see, replace or link the
// files in it. The pid in the name lets a later run recognise folders left
// behind by runs that died.
#include <string>

namespace orlenta {

// The folder's path (file-system bytes, no trailing '/'), created on the
// first call; safe from any thread. InOutError when it cannot be made.
std::string TempFolderPath();

// Removes the folder and everything left in it. The programs call it at the
// end; it is also registered with atexit once the folder exists. Calling it
// again (or before the folder exists) does nothing; a later TempFolderPath
// makes a new folder.
void RemoveTempFolder();

}  // namespace orlenta
