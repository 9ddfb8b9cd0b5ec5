#pragma once
// The program's fixed generator of capital letters, for temporary names.
#include <cstdint>
#include <string>

namespace orlenta {

// N capital letters from the program's fixed generator (A A W F H R ...).
std::string RandomLetters(int32_t n);
// Puts the generator back to its start state (tests only).
void ResetRandomLetters();

}  // namespace orlenta
