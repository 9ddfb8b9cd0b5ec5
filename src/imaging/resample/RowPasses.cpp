#include "imaging/resample/RowPasses.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>

#include "util/TargetClones.h"
#include "util/VectorSupport.h"

namespace orlenta::fit {

namespace {

// Vertical pass: each sum is a short sum of products of bytes and weights,
// kept in registers across the taps and written once.

bool WeightsFit16Bits(const RowTaps& taps) {
    return std::all_of(taps.weights.begin(), taps.weights.end(),
                       [](int32_t w) { return w >= INT16_MIN && w <= INT16_MAX; });
}

ORLENTA_TARGET_CLONES void VerticalSumsFrom(const RowTaps& taps, int from, int bytes, const uint8_t* holeBytes,
                                            int32_t* sums, int32_t* mixed) {
    const int count = static_cast<int>(taps.rows.size());
    for (int p = from; p < bytes; ++p) {
        int32_t open = 0;
        for (int e = 0; e < taps.open; ++e) open += taps.weights[e] * taps.rows[e][p];
        int32_t all = open;
        for (int e = taps.open; e < count; ++e) all += taps.weights[e] * taps.rows[e][p];
        sums[p] = all;
        if (mixed) mixed[p] = holeBytes[p] ? open : all;
    }
}

#if defined(__x86_64__)
// The taps two rows at a time, each byte pair (a, b) through one 16-bit
// multiply-add: a * WeightA + b * WeightB exactly in 32 bits (bytes and
// weights fit 16 bits). A tap left without a partner pairs with itself at
// weight 0.
struct TapPairs {
    std::vector<const uint8_t*> a, b;
    std::vector<int32_t> weights;  // both weights of a pair, as MultiplyAddPair lays them out
    int open = 0;                  // pairs of open taps, first

    explicit TapPairs(const RowTaps& taps) {
        const int count = static_cast<int>(taps.rows.size());
        Pair(taps, 0, taps.open);
        open = static_cast<int>(a.size());
        Pair(taps, taps.open, count);
    }
    void Pair(const RowTaps& taps, int first, int last) {
        for (int e = first; e < last; e += 2) {
            const bool alone = e + 1 == last;
            a.push_back(taps.rows[e]);
            b.push_back(taps.rows[alone ? e : e + 1]);
            weights.push_back(MultiplyAddPair(taps.weights[e], alone ? 0 : taps.weights[e + 1]));
        }
    }
};

__attribute__((target("avx2"), always_inline)) inline void AddPairAvx2(__m256i& low, __m256i& high, const uint8_t* a,
                                                                       const uint8_t* b, int32_t weights) {
    const __m256i pair = _mm256_set1_epi32(weights);
    const __m128i rowA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i rowB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(rowA, rowB)), pair));
    high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(rowA, rowB)), pair));
}

__attribute__((target("avx2"))) void VerticalSumsAvx2(const RowTaps& taps, int bytes, const uint8_t* holeBytes,
                                                      int32_t* sums, int32_t* mixed) {
    const TapPairs pairs(taps);
    const int count = static_cast<int>(pairs.a.size());
    int p = 0;
    for (; p + 16 <= bytes; p += 16) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        int k = 0;
        for (; k < pairs.open; ++k) AddPairAvx2(low, high, pairs.a[k] + p, pairs.b[k] + p, pairs.weights[k]);
        const __m256i openLow = low, openHigh = high;
        for (; k < count; ++k) AddPairAvx2(low, high, pairs.a[k] + p, pairs.b[k] + p, pairs.weights[k]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + p), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + p + 8), high);
        if (!mixed) continue;
        const __m128i holes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(holeBytes + p));
        const __m128i inHole = _mm_cmpgt_epi8(_mm_min_epu8(holes, _mm_set1_epi8(1)), _mm_setzero_si128());
        const __m256i maskLow = _mm256_cvtepi8_epi32(inHole), maskHigh = _mm256_cvtepi8_epi32(_mm_srli_si128(inHole, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + p), _mm256_blendv_epi8(low, openLow, maskLow));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + p + 8), _mm256_blendv_epi8(high, openHigh, maskHigh));
    }
    VerticalSumsFrom(taps, p, bytes, holeBytes, sums, mixed);
}
#else
void VerticalSumsAvx2(const RowTaps&, int, const uint8_t*, int32_t*, int32_t*) {}
#endif

// Horizontal pass: target pixel x reads the sums of its source pixels.

inline PixelSums PixelTotal(const AxisTable& columns, const int32_t* sums, int x) {
    PixelSums total = {0, 0, 0, 0};
    for (int32_t e = columns.start[x]; e < columns.start[x + 1]; ++e)
        total += columns.weight[e] * LoadSums(sums + static_cast<size_t>(columns.source[e]) * kChannels);
    return total;
}

inline void StoreSums(int32_t* holes, int x, PixelSums sums) {
    std::memcpy(holes + static_cast<size_t>(x) * kChannels, &sums, sizeof sums);
}

// Whether the holes' sums of pixel X are its totals, 0, or their own.
enum class HoleOf { Total, Zero, Own };
inline HoleOf HoleOfPixel(const HoleRowSums& holes, int x) {
    if (holes.kind == HoleRow::Whole) return HoleOf::Total;
    if (holes.kind == HoleRow::Empty && !holes.opens[x]) return HoleOf::Zero;
    return HoleOf::Own;
}

#if defined(__x86_64__)
ORLENTA_AVX512_WARNINGS_OFF
// The horizontal pass for target pixel X over its weight runs: the sums of
// four source pixels at a time, each times its weight, the four added up at
// the end. Reads up to columns.runReach pixels past the last one it needs.
__attribute__((target("avx512bw"), always_inline)) inline PixelSums RunTotalAvx512(const AxisTable& columns,
                                                                                   const int32_t* sums, int x) {
    const __m512i spread = _mm512_set_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const int32_t* weight = columns.runWeight.data() + columns.runStart[x];
    const int32_t* const end = columns.runWeight.data() + columns.runStart[x + 1];
    const int32_t* from = sums + static_cast<size_t>(columns.first[x]) * kChannels;
    __m512i total = _mm512_setzero_si512();
    for (; weight < end; weight += kGroup, from += kGroup * kChannels) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight));
        const __m512i weights = _mm512_permutexvar_epi32(spread, _mm512_castsi128_si512(four));
        total = _mm512_add_epi32(total, _mm512_mullo_epi32(weights, _mm512_loadu_si512(from)));
    }
    const __m256i half = _mm256_add_epi32(_mm512_castsi512_si256(total), _mm512_extracti64x4_epi64(total, 1));
    const __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    PixelSums pixel;
    std::memcpy(&pixel, &sum, sizeof pixel);
    return pixel;
}

__attribute__((target("avx512bw"))) void CombineRowAvx512(const AxisTable& columns, const int32_t* sums, uint32_t* out,
                                                          int width) {
    for (int x = 0; x < width; ++x) out[x] = PixelOf(RunTotalAvx512(columns, sums, x));
}
ORLENTA_AVX512_WARNINGS_ON

// The same over four source pixels at a time in two halves of two pixels,
// for Rows rows of sums at once (the weights spread once for all of them).
template <int Rows>
__attribute__((target("avx2"), always_inline)) inline void RunTotalsAvx2(const AxisTable& columns,
                                                                         const int32_t* const* sums, int x,
                                                                         PixelSums* totals) {
    const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const int32_t* weight = columns.runWeight.data() + columns.runStart[x];
    const int32_t* const end = columns.runWeight.data() + columns.runStart[x + 1];
    const size_t first = static_cast<size_t>(columns.first[x]) * kChannels;
    __m256i low[Rows], high[Rows];
    for (int r = 0; r < Rows; ++r) low[r] = high[r] = _mm256_setzero_si256();
    for (size_t at = first; weight < end; weight += kGroup, at += kGroup * kChannels) {
        const __m256i four = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight)));
        const __m256i firstWeights = _mm256_permutevar8x32_epi32(four, firstTwo);
        const __m256i lastWeights = _mm256_permutevar8x32_epi32(four, lastTwo);
        for (int r = 0; r < Rows; ++r) {
            const __m256i* pixels = reinterpret_cast<const __m256i*>(sums[r] + at);
            low[r] = _mm256_add_epi32(low[r], _mm256_mullo_epi32(firstWeights, _mm256_loadu_si256(pixels)));
            high[r] = _mm256_add_epi32(high[r], _mm256_mullo_epi32(lastWeights, _mm256_loadu_si256(pixels + 1)));
        }
    }
    for (int r = 0; r < Rows; ++r) {
        const __m256i both = _mm256_add_epi32(low[r], high[r]);
        const __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
        std::memcpy(&totals[r], &sum, sizeof sum);
    }
}

__attribute__((target("avx2"))) void CombineRowAvx2(const AxisTable& columns, const int32_t* sums, uint32_t* out,
                                                    int width) {
    for (int x = 0; x < width; ++x) {
        PixelSums total;
        RunTotalsAvx2<1>(columns, &sums, x, &total);
        out[x] = PixelOf(total);
    }
}

__attribute__((target("avx2"))) void CombineRowWithHolesAvx2(const AxisTable& columns, const int32_t* sums,
                                                             const HoleRowSums& holes, uint32_t* out, int width) {
    const int32_t* both[2] = {sums, holes.mixed};
    for (int x = 0; x < width; ++x) {
        PixelSums totals[2] = {};
        const HoleOf hole = HoleOfPixel(holes, x);
        if (hole == HoleOf::Own)
            RunTotalsAvx2<2>(columns, both, x, totals);
        else
            RunTotalsAvx2<1>(columns, both, x, totals);
        out[x] = PixelOf(totals[0]);
        StoreSums(holes.holes, x, hole == HoleOf::Own ? totals[1] : hole == HoleOf::Total ? totals[0] : PixelSums{});
    }
}
#else
void CombineRowAvx512(const AxisTable&, const int32_t*, uint32_t*, int) {}
void CombineRowAvx2(const AxisTable&, const int32_t*, uint32_t*, int) {}
void CombineRowWithHolesAvx2(const AxisTable&, const int32_t*, const HoleRowSums&, uint32_t*, int) {}
#endif

}  // namespace

void VerticalSums(const RowTaps& taps, int bytes, const uint8_t* holeBytes, int32_t* sums, int32_t* mixed) {
    if (HasAvx2() && WeightsFit16Bits(taps))
        VerticalSumsAvx2(taps, bytes, holeBytes, sums, mixed);
    else
        VerticalSumsPlain(taps, bytes, holeBytes, sums, mixed);
}

void VerticalSumsPlain(const RowTaps& taps, int bytes, const uint8_t* holeBytes, int32_t* sums, int32_t* mixed) {
    VerticalSumsFrom(taps, 0, bytes, holeBytes, sums, mixed);
}

void CombineRow(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width) {
    if (HasAvx512Bw())
        CombineRowAvx512(columns, sums, out, width);
    else if (HasAvx2())
        CombineRowAvx2(columns, sums, out, width);
    else
        CombineRowPlain(columns, sums, out, width);
}

ORLENTA_TARGET_CLONES void CombineRowPlain(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) out[x] = PixelOf(PixelTotal(columns, sums, x));
}

void CombineRowWithHoles(const AxisTable& columns, const int32_t* sums, const HoleRowSums& holes, uint32_t* out,
                         int width) {
    if (HasAvx2())
        CombineRowWithHolesAvx2(columns, sums, holes, out, width);
    else
        CombineRowWithHolesPlain(columns, sums, holes, out, width);
}

ORLENTA_TARGET_CLONES void CombineRowWithHolesPlain(const AxisTable& columns, const int32_t* sums,
                                                    const HoleRowSums& holes, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const PixelSums total = PixelTotal(columns, sums, x);
        out[x] = PixelOf(total);
        const HoleOf hole = HoleOfPixel(holes, x);
        StoreSums(holes.holes, x,
                  hole == HoleOf::Total  ? total
                  : hole == HoleOf::Zero ? PixelSums{0, 0, 0, 0}
                                         : PixelTotal(columns, holes.mixed, x));
    }
}

}  // namespace orlenta::fit
