// The letter generator behind the temporary file names. It is never seeded:
// every run draws the same letters, which keeps names reproducible in tests.
#include <cstdint>
#include <mutex>

#include "util/RandomLetters.h"

namespace orlenta {
namespace {

std::mutex generatorLock;
uint32_t generatorState = 0;

// A value below range; the caller holds generatorLock.
uint32_t Draw(uint32_t range) {
    generatorState = generatorState * 134775813u + 1u;  // wraps modulo 2^32
    return static_cast<uint32_t>((static_cast<uint64_t>(generatorState) * range) >> 32);
}

}  // namespace

std::string RandomLetters(int32_t n) {
    std::string letters;
    if (n <= 0) return letters;
    letters.reserve(static_cast<std::size_t>(n));
    // One lock over the whole text: two threads never get interleaved letters,
    // so each caller's text is a contiguous run of the sequence.
    std::lock_guard<std::mutex> hold(generatorLock);
    for (int32_t k = 0; k < n; ++k) letters.push_back(static_cast<char>('A' + Draw(26)));
    return letters;
}

void ResetRandomLetters() {
    std::lock_guard<std::mutex> hold(generatorLock);
    generatorState = 0;
}

}  // namespace orlenta
