#pragma once
// Finding and replacing in 8-bit texts, and their longest common substring.
// Positions count from 1 where a routine speaks of positions.
#include <cstdint>
#include <string>

namespace orlenta {

std::string FindReplace(const std::string& s, const std::string& find, const std::string& replace);
std::string LCS(const std::string& a, const std::string& b, int32_t minLen);

}  // namespace orlenta
