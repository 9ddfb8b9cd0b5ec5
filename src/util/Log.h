#pragma once
// The log file next to the program file.
#include <cstdint>
#include <string>

namespace orlenta {

// One line to the log next to the program file; never fails towards the caller.
void WriteLog(const std::string& message, int32_t level);
// The log's path: the program file's path with its extension replaced by
// ".log". Tests may point it elsewhere (an empty path restores the default).
std::string LogFilePath();
void SetLogFilePath(const std::string& path);

}  // namespace orlenta
