// The fast formula's double-precision path: each step across a block of
// cells in double precision (the loops are written for the vectoriser),
// then the few cells whose step the bound could not settle get that step
// from the extended chain. See FormulaInDouble.h for why the doubles that
// pass are the extended chains' own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/score/FormulaInDouble.h"
#include "analysis/score/FormulaSteps.h"
#include "analysis/score/SharpnessFormulaFast.h"
#include "util/VectorSupport.h"

namespace orlenta {

using namespace formula;

namespace {

constexpr int kBlock = 64;  // cells whose steps go side by side

// The chains' terms in their order, signs included.
constexpr ByteSplit kX1Terms[] = {Negated(ByteSplitOf(kX1d6)), ByteSplitOf(kX1d4),
                                  ByteSplitOf(kX1d8),          ByteSplitOf(kX1B),
                                  Negated(ByteSplitOf(kX1d1)), Negated(ByteSplitOf(kX1d0))};
constexpr Split kX3Terms[] = {SplitOf(kX3s2), SplitOf(kX3s1)};
constexpr Split kX4Terms[] = {Negated(SplitOf(kX4s2a)), {-1.0, 0.0},    Negated(SplitOf(kX4R)),
                              Negated(SplitOf(kX4d5)),  SplitOf(kX4d0), Negated(SplitOf(kX4s2b))};
constexpr Split kX5Terms[] = {SplitOf(kX5s3), Negated(SplitOf(kX5G)), SplitOf(kX5s2)};
constexpr Split kX6Terms[] = {SplitOf(kX6s3), SplitOf(kX6s1a), Negated(SplitOf(kX6s1b)), SplitOf(kX6s1c),
                              SplitOf(kX6s5)};
constexpr Split kSoftSplit = SplitOf(kSoft);
constexpr Split kHardSplit = SplitOf(kHard);
constexpr double kScale = 300.0;  // the product with a square is exact in extended precision
static_assert(static_cast<long double>(kScale) == kScoreScale);

struct Tables {
    const FastCellFormula& formula;  // for the branch of the cells inside the bracket
    const double* s2;                // index d7 * 256 + d8
    const double* s5Red;             // index R * 256 + G
    double low, high;                // the branch's bracket
};

// Replaces each value that its step did not settle with the extended
// chain's, and counts them.
template <class Exact>
inline void SettleTheRest(double* values, const int64_t* sure, int64_t unsettled, int n, int64_t& count, Exact exact) {
    if (unsettled == 0) return;
    for (int i = 0; i < n; ++i)
        if (!sure[i]) {
            values[i] = exact(i);
            ++count;
        }
}

// The cells of a block as doubles, one array per input.
struct BlockInputs {
    double d0[kBlock], d1[kBlock], d4[kBlock], d5[kBlock], d6[kBlock], d8[kBlock];
    double B[kBlock], G[kBlock], R[kBlock], s2[kBlock];
    int32_t s2Index[kBlock], s5Index[kBlock];  // d7 * 256 + d8, R * 256 + G
};

// The twelve bytes of each cell are copied as three 32-bit words (d0..d3,
// d4..d7, d8 B G R) into an array each, from which the vectoriser takes
// them apart; it cannot fetch single bytes across cells 20 bytes apart
// without building its vectors lane by lane (a quarter of the time here).
[[gnu::always_inline]] inline void ReadBlock(const Tables& t, const CellSample* cells, int n, BlockInputs& in) {
    static_assert(offsetof(CellSample, dRGB) == 0 && offsetof(CellSample, B) == 9 && offsetof(CellSample, R) == 11);
    int32_t w0[kBlock], w1[kBlock], w2[kBlock];
    for (int i = 0; i < n; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(cells + i);
        std::memcpy(&w0[i], bytes, 4);
        std::memcpy(&w1[i], bytes + 4, 4);
        std::memcpy(&w2[i], bytes + 8, 4);
    }
    for (int i = 0; i < n; ++i) {
        in.d0[i] = w0[i] & 0xFF, in.d1[i] = w0[i] >> 8 & 0xFF;
        in.d4[i] = w1[i] & 0xFF, in.d5[i] = w1[i] >> 8 & 0xFF, in.d6[i] = w1[i] >> 16 & 0xFF;
        in.d8[i] = w2[i] & 0xFF, in.B[i] = w2[i] >> 8 & 0xFF, in.G[i] = w2[i] >> 16 & 0xFF;
        in.R[i] = w2[i] >> 24 & 0xFF;
        in.s2Index[i] = (w1[i] >> 16 & 0xFF00) | (w2[i] & 0xFF);  // d7 * 256 + d8
        in.s5Index[i] = w2[i] >> 16 & 0xFFFF;                     // R * 256 + G
    }
    for (int i = 0; i < n; ++i) in.s2[i] = t.s2[in.s2Index[i]];
}

// s5 of the cells that take the other branch, listed in Others: packed,
// worked out side by side, put back.
[[gnu::always_inline]] inline void OtherBranch(const BlockInputs& in, const double* s3, const int* others, int count,
                                               double* s5, FastCellFormula::Fallbacks& fallbacks) {
    double g[kBlock], s2[kBlock], s3Packed[kBlock], x5[kBlock], s5Packed[kBlock];
    int64_t sure[kBlock];
    int64_t unsettled;
    for (int k = 0; k < count; ++k) g[k] = in.G[others[k]], s2[k] = in.s2[others[k]], s3Packed[k] = s3[others[k]];
    unsettled = 0;
    for (int k = 0; k < count; ++k) {
        const double y[] = {s3Packed[k], g[k], s2[k]};
        const Approximation a = SumOfProducts(kX5Terms, y);
        x5[k] = a.value, sure[k] = RoundsToValue(a), unsettled += !sure[k];
    }
    SettleTheRest(x5, sure, unsettled, count, fallbacks.x5,
                  [&](int k) { return X5Other(static_cast<unsigned>(g[k]), s2[k], s3Packed[k]); });
    unsettled = 0;
    for (int k = 0; k < count; ++k) {
        const Approximation a = Squash(x5[k], kSoftSplit);
        s5Packed[k] = a.value, sure[k] = RoundsToValue(a), unsettled += !sure[k];
    }
    SettleTheRest(s5Packed, sure, unsettled, count, fallbacks.s5, [&](int k) { return SquashWide(x5[k], kSoft); });
    for (int k = 0; k < count; ++k) s5[others[k]] = s5Packed[k];
}

[[gnu::always_inline]] inline void ScoreBlock(const Tables& t, CellSample* cells, int n,
                                              FastCellFormula::Fallbacks& fallbacks) {
    BlockInputs in;
    double x1[kBlock], s1[kBlock], x3[kBlock], s3[kBlock], s5[kBlock], x6[kBlock], square[kBlock];
    // Flags as wide as the doubles they come from: as bools the vectoriser
    // packs every mask into bytes, which made the whole path 30 % slower.
    int64_t sure[kBlock], red[kBlock], other[kBlock];
    int64_t unsettled;
    ReadBlock(t, cells, n, in);

    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const double y[] = {in.d6[i], in.d4[i], in.d8[i], in.B[i], in.d1[i], in.d0[i]};
        const Approximation a = SumOfByteProducts(kX1Terms, y);
        x1[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(x1, sure, unsettled, n, fallbacks.x1, [&](int i) { return X1(cells[i]); });
    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const Approximation a = Squash(x1[i], kSoftSplit);
        s1[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(s1, sure, unsettled, n, fallbacks.s1, [&](int i) { return SquashWide(x1[i], kSoft); });
    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const double y[] = {in.s2[i], s1[i]};
        const Approximation a = SumOfProducts(kX3Terms, y);
        x3[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(x3, sure, unsettled, n, fallbacks.x3, [&](int i) { return X3(s1[i], in.s2[i]); });
    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const Approximation a = Squash(x3[i], kHardSplit);
        s3[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(s3, sure, unsettled, n, fallbacks.s3, [&](int i) { return SquashWide(x3[i], kHard); });

    // Every cell reads the red table; the others are listed and worked out
    // after (photos mix the branches too finely for a jump per cell).
    for (int i = 0; i < n; ++i) {
        const double y[] = {in.s2[i], s3[i], in.R[i], in.d5[i], in.d0[i], in.s2[i]};
        const double x4 = RoughSumOfProducts(kX4Terms, y);
        red[i] = x4 + kBranchReach < t.low;
        other[i] = x4 - kBranchReach > t.high;
        s5[i] = t.s5Red[in.s5Index[i]];
    }
    int others[kBlock];
    int otherCount = 0;
    bool anyUnsure = false;
    for (int i = 0; i < n; ++i) {
        others[otherCount] = i;
        otherCount += other[i];
        anyUnsure |= !red[i] & !other[i];
    }
    if (anyUnsure) {
        otherCount = 0;
        for (int i = 0; i < n; ++i) {
            bool takesOther = other[i];
            if (!red[i] && !other[i]) {
                takesOther = !t.formula.RedBranchOf(X4(cells[i], in.s2[i], s3[i]));
                ++fallbacks.branch;
            }
            if (takesOther) others[otherCount++] = i;
        }
    }
    OtherBranch(in, s3, others, otherCount, s5, fallbacks);

    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const double y[] = {s3[i], s1[i], s1[i], s1[i], s5[i]};
        const Approximation a = SumOfProducts(kX6Terms, y);
        x6[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(x6, sure, unsettled, n, fallbacks.x6, [&](int i) { return X6(s1[i], s3[i], s5[i]); });
    unsettled = 0;
    for (int i = 0; i < n; ++i) {
        const Approximation a = Square(x6[i]);
        square[i] = a.value, sure[i] = RoundsToValue(a), unsettled += !sure[i];
    }
    SettleTheRest(square, sure, unsettled, n, fallbacks.square, [&](int i) { return SquareWide(x6[i]); });
    for (int i = 0; i < n; ++i) cells[i].Score = square[i] * kScale;
}

[[gnu::always_inline]] inline void ScoreBlocks(const Tables& t, CellSample* cells, int count,
                                               FastCellFormula::Fallbacks& fallbacks) {
    for (int first = 0; first < count; first += kBlock)
        ScoreBlock(t, cells + first, std::min(kBlock, count - first), fallbacks);
}

void ScoreBlocksPortable(const Tables& t, CellSample* cells, int count, FastCellFormula::Fallbacks& fallbacks) {
    ScoreBlocks(t, cells, count, fallbacks);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void ScoreBlocksAvx2(const Tables& t, CellSample* cells, int count,
                                                         FastCellFormula::Fallbacks& fallbacks) {
    ScoreBlocks(t, cells, count, fallbacks);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx2,fma"))) void ScoreBlocksAvx512(
    const Tables& t, CellSample* cells, int count, FastCellFormula::Fallbacks& fallbacks) {
    ScoreBlocks(t, cells, count, fallbacks);
}
#endif

}  // namespace

bool FastCellFormula::Available(DoubleKernel kernel) {
#if defined(__x86_64__)
    static const bool fma = HasAvx2() && __builtin_cpu_supports("fma");
    static const bool avx512 = fma && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                               __builtin_cpu_supports("avx512vl");
    switch (kernel) {
        case DoubleKernel::Portable: return true;
        case DoubleKernel::Avx2: return fma;
        case DoubleKernel::Avx512: return avx512;
    }
    return false;
#else
    return kernel == DoubleKernel::Portable;
#endif
}

void FastCellFormula::ScoreCellsInDouble(CellSample* cells, int count, DoubleKernel kernel,
                                         Fallbacks* fallbacks) const {
    const Tables tables{*this, s2_, s5Red_, low_, high_};
    Fallbacks counted;
    Fallbacks& into = fallbacks ? *fallbacks : counted;
#if defined(__x86_64__)
    if (kernel == DoubleKernel::Avx512 && Available(kernel)) return ScoreBlocksAvx512(tables, cells, count, into);
    if (kernel == DoubleKernel::Avx2 && Available(kernel)) return ScoreBlocksAvx2(tables, cells, count, into);
#endif
    ScoreBlocksPortable(tables, cells, count, into);
}

}  // namespace orlenta
