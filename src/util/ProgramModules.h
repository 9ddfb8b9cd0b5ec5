#pragma once
// The program's loadable parts: libraries that only some pictures need,
// opened on first use instead of at every start. They are found in one fixed
// folder relative to the running program (ORLENTA_MODULE_FOLDER from its own
// folder), never through the current folder, the environment or a name that
// came with a picture.
#include <string>

namespace orlenta {

// The folder the modules are loaded from; empty when the program's own
// place cannot be found.
std::string ProgramModuleFolder();

// The entry Symbol of the module FileName (a plain file name) in that
// folder, opened once for the life of the process; null, with Failure saying
// why, when the module is missing, damaged or lacks the entry. Safe to call
// from any thread.
void* ProgramModuleEntry(const std::string& fileName, const char* symbol, std::string& failure);

// For tests only: modules are looked for in Folder from now on (empty: in
// the program's own folder again). Modules already opened stay open.
void SetProgramModuleFolderForTests(const std::string& folder);

}  // namespace orlenta
