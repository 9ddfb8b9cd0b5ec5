#pragma once
// Which vector instructions the processor running the program has, for the
// loops written for one instruction set each (asked once, then remembered),
// and what those loops share.
#include <cstdint>

namespace orlenta {

// The 32-bit lane of a 16-bit multiply-add (vpmaddwd) whose pairs (a, b)
// are to be multiplied by (A, B): A in the low 16 bits, B in the high.
inline int32_t MultiplyAddPair(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b) << 16 | (static_cast<uint32_t>(a) & 0xFFFFu));
}

// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics
// (its bug 105593): the code between these two reads none.
#define ORLENTA_AVX512_WARNINGS_OFF \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define ORLENTA_AVX512_WARNINGS_ON _Pragma("GCC diagnostic pop")

#if defined(__x86_64__)
inline bool HasSsse3() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
inline bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
inline bool HasAvx512Bw() {
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    return avx512;
}
#else
inline bool HasSsse3() { return false; }
inline bool HasAvx2() { return false; }
inline bool HasAvx512Bw() { return false; }
#endif

}  // namespace orlenta
