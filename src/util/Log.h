#pragma once
// The log file: next to the program file, or in the user's state folder for
// an installed program (util/LogPlace.h).
#include <cstdint>
#include <string>

namespace orlenta {

// One line to the log; never fails towards the caller.
void WriteLog(const std::string& message, int32_t level);
// The log's path: LogPathFor the running program (util/LogPlace.h). Tests
// may point it elsewhere (an empty path restores the default).
std::string LogFilePath();
void SetLogFilePath(const std::string& path);

}  // namespace orlenta
