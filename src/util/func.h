#pragma once
// The general-purpose library: text and file-name helpers, the log, the
// locale-independent number formatting and reading, and the library's start
// (decimal separator, self-test, settings).
//
// 8-bit texts are std::string: bytes, positions counted from 1 where a
// routine speaks of positions. File names are the file system's bytes
// (QFile::encodeName of the wide name: UTF-8 on Linux).
#include <cstdint>
#include <string>

namespace orlenta {

// Settings of the library, fixed by FuncUnitStart.
extern int32_t LogMinLevel;           // 1
extern int32_t LogSizeLimit;          // 1000000
extern std::string FuncVersion;       // "func 0.35 ( jun 07)"
extern int32_t FindReplaceLimit;      // 4000

// Once at program start, before any other thread: numbers use '.', the
// self-test of FindReplace and LCS (an AssertionError "FindReplace error" or
// "LCS error" when a row fails), the log settings.
void FuncUnitStart();

std::string FindReplace(const std::string& s, const std::string& find, const std::string& replace);
std::string LCS(const std::string& a, const std::string& b, int32_t minLen);

// Same folder and extension, random capital letters added to the base name,
// such that no file of that name exists yet. Creates no file.
std::string UniqueFileName(const std::string& name);
// N capital letters from the program's fixed generator (A A W F H R ...).
std::string RandomLetters(int32_t n);
// Puts the generator back to its start state (tests only).
void ResetRandomLetters();

// Size in bytes, or -1 when the file cannot be opened (missing, a folder, no rights).
int64_t FileSizeByName(const std::string& name);
// Name -> Name1.bak (older backups shifted up to Count). Throws Error
// "Cannot find file <Name> for create backup" when Name does not exist.
void MakeBackup(const std::string& name, int32_t count);
void Clamp(int32_t& value, int32_t low, int32_t high);

// One line to the log next to the program file; never fails towards the caller.
void WriteLog(const std::string& message, int32_t level);
// The log's path: the program file's path with its extension replaced by
// ".log". Tests may point it elsewhere (an empty path restores the default).
std::string LogFilePath();
void SetLogFilePath(const std::string& path);

// Fixed-point text with Decimals digits after '.', rounded as the badge and
// the training table need it: the value's decimal expansion to 18
// significant digits, then half up (2.25 -> "2.3", 2.15 -> "2.1"). A value
// that rounds to zero has no minus sign; NaN and infinities give "NAN",
// "INF", "-INF".
std::string FormatFixed(double value, int decimals);
// The same, right-aligned with blanks in a field of at least MinWidth characters.
std::string FormatFixed(double value, int decimals, int minWidth);
// Reads a number the one way every rating and setting is read, whatever the
// user's locale: blanks before and after, optional sign, '.' as the decimal separator, optional exponent.
// False when Text is not such a number. Blanks are spaces; ".5" and "5." are
// numbers; hex, "inf", "nan" and ',' are not. A value beyond the double range
// is not a number; one too small for it reads as 0.
bool TryReadFloat(const std::string& text, double& value);

}  // namespace orlenta
