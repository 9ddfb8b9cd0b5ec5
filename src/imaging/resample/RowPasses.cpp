#include "imaging/resample/RowPasses.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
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
// The taps Size rows at a time, the open ones and the rest apart; a group
// short of rows fills up with its first row at weight 0.
template <int Size>
struct TapGroups {
    std::vector<std::array<const uint8_t*, Size>> rows;
    std::vector<std::array<int32_t, Size>> weights;
    int open = 0;  // groups of open taps, first

    explicit TapGroups(const RowTaps& taps) {
        Group(taps, 0, taps.open);
        open = static_cast<int>(rows.size());
        Group(taps, taps.open, static_cast<int>(taps.rows.size()));
    }
    void Group(const RowTaps& taps, int first, int last) {
        for (int e = first; e < last; e += Size) {
            std::array<const uint8_t*, Size>& r = rows.emplace_back();
            std::array<int32_t, Size>& w = weights.emplace_back();
            for (int i = 0; i < Size; ++i) {
                r[i] = taps.rows[e + i < last ? e + i : e];
                w[i] = e + i < last ? taps.weights[e + i] : 0;
            }
        }
    }
};

// Where a row's sums go: the open taps' alone to Mixed where the holes'
// columns are, the whole to Sums; eight sums at P.
__attribute__((target("avx2"), always_inline)) inline void StoreEight(int32_t* sums, int32_t* mixed,
                                                                      const uint8_t* holeBytes, int p, __m256i all,
                                                                      __m256i open) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + p), all);
    if (!mixed) return;
    const __m128i holes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(holeBytes + p));
    const __m256i inHole = _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(holes), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + p), _mm256_blendv_epi8(all, open, inHole));
}

// Two rows at a time: each byte pair (a, b) through one 16-bit multiply-add,
// a * WeightA + b * WeightB exactly in 32 bits (bytes and weights fit 16
// bits). Sixteen bytes a step.
__attribute__((target("avx2"), always_inline)) inline void AddPairAvx2(__m256i* sums, const uint8_t* a,
                                                                       const uint8_t* b, int32_t weights) {
    const __m256i pair = _mm256_set1_epi32(weights);
    const __m128i rowA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i rowB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(rowA, rowB)), pair));
    sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(rowA, rowB)), pair));
}

__attribute__((target("avx2"))) int VerticalPairsAvx2(const RowTaps& taps, int bytes, const uint8_t* holeBytes,
                                                      int32_t* sums, int32_t* mixed) {
    const TapGroups<2> pairs(taps);
    std::vector<int32_t> weights;
    for (const auto& w : pairs.weights) weights.push_back(MultiplyAddPair(w[0], w[1]));
    const int count = static_cast<int>(weights.size());
    int p = 0;
    for (; p + 16 <= bytes; p += 16) {
        __m256i all[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
        int k = 0;
        for (; k < pairs.open; ++k) AddPairAvx2(all, pairs.rows[k][0] + p, pairs.rows[k][1] + p, weights[k]);
        const __m256i open[2] = {all[0], all[1]};
        for (; k < count; ++k) AddPairAvx2(all, pairs.rows[k][0] + p, pairs.rows[k][1] + p, weights[k]);
        for (int h = 0; h < 2; ++h) StoreEight(sums, mixed, holeBytes, p + 8 * h, all[h], open[h]);
    }
    return p;
}

// Four source rows at a time where every weight is small (the reductions by
// more than about 2.2 times, the window's work picture among them): the
// bytes (a, b, c, d) of one position go through a byte multiply-add,
// a * Wa + b * Wb and c * Wc + d * Wd each exactly in 16 bits, and a 16-bit
// multiply-add by 1 that adds the two in 32 bits: half the shuffles and
// multiplies of the pairs. Thirty-two bytes a step; the sums come out with
// the halves of their 128-bit lanes interleaved: byte positions 0-3 and
// 16-19 in the first, 4-7 and 20-23 in the second, then 8-11 and 24-27,
// 12-15 and 28-31.

// The byte multiply-adds are exact when a pair's two weights are bytes and
// 255 * (|a| + |b|) stays below 2^15.
bool ByteWeightsFit(const std::array<int32_t, 4>& w) {
    const auto byte = [](int32_t v) { return v >= INT8_MIN && v <= INT8_MAX; };
    return std::all_of(w.begin(), w.end(), byte) && std::abs(w[0]) + std::abs(w[1]) <= 128 &&
           std::abs(w[2]) + std::abs(w[3]) <= 128;
}

int32_t PackBytes(const std::array<int32_t, 4>& w) {
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) packed |= (static_cast<uint32_t>(w[i]) & 0xFFu) << (8 * i);
    return static_cast<int32_t>(packed);
}

__attribute__((target("avx2"), always_inline)) inline void AddQuadAvx2(__m256i* sums,
                                                                       const std::array<const uint8_t*, 4>& rows, int p,
                                                                       int32_t weights) {
    const __m256i quad = _mm256_set1_epi32(weights), ones = _mm256_set1_epi16(1);
    __m256i r[4];
    for (int i = 0; i < 4; ++i) r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[i] + p));
    const __m256i abLow = _mm256_unpacklo_epi8(r[0], r[1]), abHigh = _mm256_unpackhi_epi8(r[0], r[1]);
    const __m256i cdLow = _mm256_unpacklo_epi8(r[2], r[3]), cdHigh = _mm256_unpackhi_epi8(r[2], r[3]);
    const __m256i bytes[4] = {_mm256_unpacklo_epi16(abLow, cdLow), _mm256_unpackhi_epi16(abLow, cdLow),
                              _mm256_unpacklo_epi16(abHigh, cdHigh), _mm256_unpackhi_epi16(abHigh, cdHigh)};
    for (int i = 0; i < 4; ++i)
        sums[i] = _mm256_add_epi32(sums[i], _mm256_madd_epi16(_mm256_maddubs_epi16(bytes[i], quad), ones));
}

// The sums of AddQuadAvx2 in the order of their byte positions.
__attribute__((target("avx2"), always_inline)) inline void InOrder(__m256i* sums) {
    const __m256i s[4] = {sums[0], sums[1], sums[2], sums[3]};
    sums[0] = _mm256_permute2x128_si256(s[0], s[1], 0x20);
    sums[1] = _mm256_permute2x128_si256(s[2], s[3], 0x20);
    sums[2] = _mm256_permute2x128_si256(s[0], s[1], 0x31);
    sums[3] = _mm256_permute2x128_si256(s[2], s[3], 0x31);
}

// -1 when a weight is too large for the quads.
__attribute__((target("avx2"))) int VerticalQuadsAvx2(const RowTaps& taps, int bytes, const uint8_t* holeBytes,
                                                      int32_t* sums, int32_t* mixed) {
    const TapGroups<4> quads(taps);
    if (!std::all_of(quads.weights.begin(), quads.weights.end(), ByteWeightsFit)) return -1;
    std::vector<int32_t> weights;
    for (const auto& w : quads.weights) weights.push_back(PackBytes(w));
    const int count = static_cast<int>(weights.size());
    int p = 0;
    for (; p + 32 <= bytes; p += 32) {
        __m256i all[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                          _mm256_setzero_si256()};
        int k = 0;
        for (; k < quads.open; ++k) AddQuadAvx2(all, quads.rows[k], p, weights[k]);
        __m256i open[4] = {all[0], all[1], all[2], all[3]};
        for (; k < count; ++k) AddQuadAvx2(all, quads.rows[k], p, weights[k]);
        InOrder(all);
        InOrder(open);
        for (int h = 0; h < 4; ++h) StoreEight(sums, mixed, holeBytes, p + 8 * h, all[h], open[h]);
    }
    return p;
}

__attribute__((target("avx2"))) void VerticalSumsAvx2(const RowTaps& taps, int bytes, const uint8_t* holeBytes,
                                                      int32_t* sums, int32_t* mixed) {
    int p = VerticalQuadsAvx2(taps, bytes, holeBytes, sums, mixed);
    if (p < 0) p = VerticalPairsAvx2(taps, bytes, holeBytes, sums, mixed);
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
        // The four weights in both halves, spread by a shuffle within each
        // half: cheaper than one across the halves, the same weights.
        const __m256 four =
            _mm256_castsi256_ps(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight))));
        const __m256i firstWeights = _mm256_castps_si256(_mm256_permutevar_ps(four, firstTwo));
        const __m256i lastWeights = _mm256_castps_si256(_mm256_permutevar_ps(four, lastTwo));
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
