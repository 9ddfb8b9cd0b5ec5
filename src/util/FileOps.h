#pragma once
// The few file-system primitives the library needs, on the file system's own
// byte names. They never throw; failures show as false.
#include <string>

namespace orlenta {

// A file (not a folder) of that name exists; links are followed.
bool FileExists(const std::string& name);
// Something of that name exists, a folder or a dangling link included: the
// name is taken and a new file could not be created under it.
bool NameTaken(const std::string& name);
bool DeleteFileQuietly(const std::string& name);
// Renames without ever replacing a file that already has the new name.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The parts of a path: the folder up to and including the last '/', the
// extension of the file-name part from its last dot (dot included; a leading
// dot starts a hidden file's name rather than an extension), and the rest.
struct PathParts {
    std::string folder;
    std::string base;
    std::string extension;
};
PathParts SplitPath(const std::string& path);

}  // namespace orlenta
