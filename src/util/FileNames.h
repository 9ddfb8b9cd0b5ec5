#pragma once
// File names and files by name: free names, sizes and backups. Names are
// the file system's bytes.
#include <cstdint>
#include <string>

namespace orlenta {

// Same folder and extension, random capital letters added to the base name,
// such that no file of that name exists yet. Creates no file.
std::string UniqueFileName(const std::string& name);
// Size in bytes, or -1 when the file cannot be opened (missing, a folder, no rights).
int64_t FileSizeByName(const std::string& name);
// Name -> Name1.bak (older backups shifted up to Count). Throws Error
// "Cannot find file <Name> for create backup" when Name does not exist.
void MakeBackup(const std::string& name, int32_t count);

}  // namespace orlenta
