#pragma once
// The two output formats of orlenta-score: a tab-separated line for people
// and shell scripts, and one JSON object per line for programs.
#include <string>

#include "tools/score/PictureReport.h"

namespace orlenta::score {

// "<mean, 2 decimals>\t<badge colour>\t<path>\n" of an analysed picture.
std::string FormatLine(const PictureReport& report);
// One JSON object and a newline; a failed picture gives {"path", "error"}.
std::string FormatJson(const PictureReport& report);

// "green", "olive" or "purple": the badge's colour for Mean.
std::string BadgeColourWord(double mean);
// Bytes as a JSON string, quotes included. Valid UTF-8 is kept as it is; a
// byte that is not part of valid UTF-8 becomes U+FFFD, so the output is
// always valid JSON even for a name in a legacy encoding.
std::string JsonString(const std::string& bytes);
// Bytes made harmless for a terminal and for a line-based reader, for every
// line the tool prints: the control characters (C0, DEL, and C1 whether
// UTF-8 encoded or as lone bytes) become visible escapes (\n, \r, \t,
// \xHH; \u00HH for an encoded C1), so a name can neither split its line nor
// steer the terminal. Every other byte stays as it is.
std::string TerminalText(const std::string& bytes);
// The shortest text that reads back as the same double.
std::string ShortestDouble(double value);

}  // namespace orlenta::score
