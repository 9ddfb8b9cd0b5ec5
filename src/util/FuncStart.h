#pragma once
// The library's start (decimal separator, self-test, settings) and the
// settings it fixes.
#include <cstdint>
#include <string>

namespace orlenta {

// Settings of the library, fixed by FuncUnitStart.
extern int32_t LogMinLevel;       // 1
extern int32_t LogSizeLimit;      // 1000000
extern std::string FuncVersion;   // "func 0.35 ( jun 07)"
extern int32_t FindReplaceLimit;  // 4000

// Once at program start, before any other thread: numbers use '.', the
// self-test of FindReplace and LCS (an AssertionError "FindReplace error" or
// "LCS error" when a row fails), the log settings.
void FuncUnitStart();

}  // namespace orlenta
