#pragma once
// Where the log lives. A program run from a folder it may write to (a build)
// keeps its log beside itself; an installed program, whose folder belongs to
// the system, keeps it in the user's state folder under the same name.
#include <string>

namespace orlenta {

// The log of the program at ProgramPath: its path with the extension
// replaced by ".log" when the program's folder can be written and is not
// InstallBinDir; otherwise the same file name in StateFolder. Empty when the
// state folder is needed and StateFolder is empty.
std::string LogPathFor(const std::string& programPath, const std::string& installBinDir,
                       const std::string& stateFolder);

// The user's state folder for this program: $XDG_STATE_HOME/orlenta when
// that is an absolute path, else $HOME/.local/state/orlenta (the home from
// the password database when HOME is not absolute); empty when there is none.
std::string UserStateFolder();

// Makes Folder and the missing folders above it, each private to the user
// (0700), as the state folder should be. Quiet: a failure shows later, when
// the log cannot be opened.
void MakePrivateFolders(const std::string& folder);

}  // namespace orlenta
