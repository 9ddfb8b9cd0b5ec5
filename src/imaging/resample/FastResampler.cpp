#include "imaging/resample/FastResampler.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/AxisTables.h"
#include "imaging/resample/CubicResampler.h"
#include "util/Parallel.h"
#include "util/TargetClones.h"
#include "util/VectorSupport.h"

namespace orlenta {

namespace {

using fit::Axis;
using fit::AxisTable;
using fit::FitsIn32Bits;
using fit::kChannels;
using fit::kGroup;
using fit::LoadSums;
using fit::PixelOf;
using fit::PixelSums;

ORLENTA_TARGET_CLONES void AddRow(int32_t* sums, const uint8_t* row, int32_t weight, int n) {
    for (int p = 0; p < n; ++p) sums[p] += weight * row[p];
}

#if defined(__x86_64__)
// Two rows at once: each byte pair (a, b) goes through one 16-bit
// multiply-add, a * WeightA + b * WeightB exactly in 32 bits (bytes and
// weights fit in 16 bits), half the multiplies and half the passes over
// the sums of one row at a time.
__attribute__((target("avx2"))) void AddRowPairAvx2(int32_t* sums, const uint8_t* a, const uint8_t* b, int32_t weightA,
                                                    int32_t weightB, int n) {
    const __m256i weights = _mm256_set1_epi32(MultiplyAddPair(weightA, weightB));
    int p = 0;
    for (; p + 16 <= n; p += 16) {
        const __m128i rowA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + p));
        const __m128i rowB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + p));
        const __m256i low = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(rowA, rowB));   // a0 b0 .. a7 b7
        const __m256i high = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(rowA, rowB));  // a8 b8 .. a15 b15
        __m256i* out = reinterpret_cast<__m256i*>(sums + p);
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), _mm256_madd_epi16(low, weights)));
        _mm256_storeu_si256(out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1), _mm256_madd_epi16(high, weights)));
    }
    for (; p < n; ++p) sums[p] += weightA * a[p] + weightB * b[p];
}

// 32 bytes of rows A and B as byte pairs (a, b) in 16-bit lanes: bytes
// 0-15 into First, 16-31 into Second.
__attribute__((target("avx512bw"))) inline void BytePairsAvx512(const uint8_t* a, const uint8_t* b, __m512i& first,
                                                                __m512i& second) {
    const __m256i rowA = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i rowB = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    // Within each 128-bit lane: a0 b0 .. a7 b7 and a8 b8 .. a15 b15.
    const __m256i low = _mm256_unpacklo_epi8(rowA, rowB);
    const __m256i high = _mm256_unpackhi_epi8(rowA, rowB);
    first = _mm512_cvtepu8_epi16(_mm256_permute2x128_si256(low, high, 0x20));
    second = _mm512_cvtepu8_epi16(_mm256_permute2x128_si256(low, high, 0x31));
}

__attribute__((target("avx512bw"))) void AddRowPairAvx512(int32_t* sums, const uint8_t* a, const uint8_t* b,
                                                          int32_t weightA, int32_t weightB, int n) {
    const __m512i weights = _mm512_set1_epi32(MultiplyAddPair(weightA, weightB));
    int p = 0;
    for (; p + 32 <= n; p += 32) {
        __m512i first, second;
        BytePairsAvx512(a + p, b + p, first, second);
        __m512i* out = reinterpret_cast<__m512i*>(sums + p);
        _mm512_storeu_si512(out, _mm512_add_epi32(_mm512_loadu_si512(out), _mm512_madd_epi16(first, weights)));
        _mm512_storeu_si512(out + 1, _mm512_add_epi32(_mm512_loadu_si512(out + 1), _mm512_madd_epi16(second, weights)));
    }
    AddRowPairAvx2(sums + p, a + p, b + p, weightA, weightB, n - p);
}

// Four rows at once: two pairs through the multiply-adds, added together
// before the sums are read and written, once for the four.
__attribute__((target("avx512bw"))) void AddRowQuadAvx512(int32_t* sums, const uint8_t* const* rows,
                                                          const int32_t* weights, int n) {
    const __m512i firstWeights = _mm512_set1_epi32(MultiplyAddPair(weights[0], weights[1]));
    const __m512i secondWeights = _mm512_set1_epi32(MultiplyAddPair(weights[2], weights[3]));
    int p = 0;
    for (; p + 32 <= n; p += 32) {
        __m512i ab[2], cd[2];
        BytePairsAvx512(rows[0] + p, rows[1] + p, ab[0], ab[1]);
        BytePairsAvx512(rows[2] + p, rows[3] + p, cd[0], cd[1]);
        __m512i* out = reinterpret_cast<__m512i*>(sums + p);
        for (int h = 0; h < 2; ++h) {
            const __m512i four =
                _mm512_add_epi32(_mm512_madd_epi16(ab[h], firstWeights), _mm512_madd_epi16(cd[h], secondWeights));
            _mm512_storeu_si512(out + h, _mm512_add_epi32(_mm512_loadu_si512(out + h), four));
        }
    }
    for (; p < n; ++p)
        sums[p] +=
            weights[0] * rows[0][p] + weights[1] * rows[1][p] + weights[2] * rows[2][p] + weights[3] * rows[3][p];
}

#else
void AddRowPairAvx2(int32_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, int) {}
void AddRowPairAvx512(int32_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, int) {}
void AddRowQuadAvx512(int32_t*, const uint8_t* const*, const int32_t*, int) {}
#endif

bool FitIn16Bits(const int32_t* weights, int count) {
    return std::all_of(weights, weights + count, [](int32_t w) { return w >= INT16_MIN && w <= INT16_MAX; });
}

// Sums += the weighted rows, four or two at a time where the weights allow
// it.
void AddRows(int32_t* sums, const uint8_t* const* rows, const int32_t* weights, int count, int n) {
    int e = 0;
    if (HasAvx512Bw())
        for (; e + 3 < count && FitIn16Bits(weights + e, 4); e += 4) AddRowQuadAvx512(sums, rows + e, weights + e, n);
    if (HasAvx2())
        for (; e + 1 < count && FitIn16Bits(weights + e, 2); e += 2) {
            if (HasAvx512Bw())
                AddRowPairAvx512(sums, rows[e], rows[e + 1], weights[e], weights[e + 1], n);
            else
                AddRowPairAvx2(sums, rows[e], rows[e + 1], weights[e], weights[e + 1], n);
        }
    for (; e < count; ++e) AddRow(sums, rows[e], weights[e], n);
}

// The horizontal pass for target pixel X. Channels stay in memory order:
// every channel is summed alike, so their order does not matter.
inline PixelSums PixelTotal(const AxisTable& columns, const int32_t* sums, int x) {
    PixelSums total = {0, 0, 0, 0};
    for (int32_t e = columns.start[x]; e < columns.start[x + 1]; ++e)
        total += columns.weight[e] * LoadSums(sums + static_cast<size_t>(columns.source[e]) * kChannels);
    return total;
}

ORLENTA_TARGET_CLONES void CombineRowPlain(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) out[x] = PixelOf(PixelTotal(columns, sums, x));
}

ORLENTA_TARGET_CLONES void CombineRowSumsPlain(const AxisTable& columns, const int32_t* sums, int32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const PixelSums total = PixelTotal(columns, sums, x);
        std::memcpy(out + static_cast<size_t>(x) * kChannels, &total, sizeof total);
    }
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

__attribute__((target("avx512bw"))) void CombineRowSumsAvx512(const AxisTable& columns, const int32_t* sums,
                                                              int32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const PixelSums total = RunTotalAvx512(columns, sums, x);
        std::memcpy(out + static_cast<size_t>(x) * kChannels, &total, sizeof total);
    }
}
ORLENTA_AVX512_WARNINGS_ON
#else
void CombineRowAvx512(const AxisTable&, const int32_t*, uint32_t*, int) {}
void CombineRowSumsAvx512(const AxisTable&, const int32_t*, int32_t*, int) {}
#endif

// The horizontal pass of one row of sums into pixels. The sums must hold
// columns.runReach zero pixels past the row.
void CombineRow(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width) {
    if (HasAvx512Bw())
        CombineRowAvx512(columns, sums, out, width);
    else
        CombineRowPlain(columns, sums, out, width);
}

// The horizontal pass kept as sums; the same room past the row.
void CombineRowSums(const AxisTable& columns, const int32_t* sums, int32_t* out, int width) {
    if (HasAvx512Bw())
        CombineRowSumsAvx512(columns, sums, out, width);
    else
        CombineRowSumsPlain(columns, sums, out, width);
}

// Source rows for one band of target rows, each asked of Rows only once:
// the rows a target row needs form a window that moves down with it.
class RowWindow {
public:
    RowWindow(const RowSource& rows, int width, int slotCount)
        : rows_(rows), width_(static_cast<size_t>(width)), slotCount_(slotCount),
          held_(static_cast<size_t>(slotCount), -1), pointers_(static_cast<size_t>(slotCount), nullptr),
          memory_(new uint32_t[static_cast<size_t>(slotCount) * width_]) {}

    const uint32_t* Row(int y) {
        const size_t slot = static_cast<size_t>(y % slotCount_);
        if (held_[slot] != y) {
            pointers_[slot] = rows_(y, memory_.get() + slot * width_);
            held_[slot] = y;
        }
        return pointers_[slot];
    }

private:
    const RowSource& rows_;
    size_t width_;
    int slotCount_;
    std::vector<int> held_;
    std::vector<const uint32_t*> pointers_;
    // Left unwritten: a source that hands out its own rows never touches
    // it, and then neither does the system (half a megabyte for 24 MP).
    std::unique_ptr<uint32_t[]> memory_;
};

int WindowSlots(const AxisTable& rows, int targetHeight) {
    int span = 1;
    for (int y = 0; y < targetHeight; ++y) {
        int low = rows.source[rows.start[y]], high = low;
        for (int32_t e = rows.start[y]; e < rows.start[y + 1]; ++e) {
            low = std::min(low, rows.source[e]);
            high = std::max(high, rows.source[e]);
        }
        span = std::max(span, high - low + 1);
    }
    return span + 1;
}

}  // namespace

bool FastResampleExact(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return false;
    return FitsIn32Bits(*Axis(sourceWidth, targetWidth), *Axis(sourceHeight, targetHeight));
}

namespace {

void CopyColumns(const std::vector<int32_t>& from, std::vector<int32_t>& to, int first, int last) {
    std::copy(from.begin() + first * kChannels, from.begin() + last * kChannels, to.begin() + first * kChannels);
}

// For each target row T, the lowest source row that rows T and after read.
std::vector<int> LowestRowsFrom(const AxisTable& lines, int targetHeight) {
    std::vector<int> lowest(static_cast<size_t>(targetHeight) + 1, INT_MAX);
    for (int y = targetHeight - 1; y >= 0; --y) {
        int low = lowest[static_cast<size_t>(y) + 1];
        for (int32_t e = lines.start[y]; e < lines.start[y + 1]; ++e) low = std::min(low, lines.source[e]);
        lowest[static_cast<size_t>(y)] = low;
    }
    return lowest;
}

// Weighted source rows to be added into the sums of one target row.
class RowTaps {
public:
    void Clear() {
        rows_.clear();
        weights_.clear();
    }
    void Add(const uint8_t* row, int32_t weight) {
        rows_.push_back(row);
        weights_.push_back(weight);
    }
    void AddTo(int32_t* sums, int n) const {
        AddRows(sums, rows_.data(), weights_.data(), static_cast<int>(rows_.size()), n);
    }

private:
    std::vector<const uint8_t*> rows_;
    std::vector<int32_t> weights_;
};

// The holes a drawing also leaves, and where their sums go.
struct HoleSums {
    const Spans& rows;
    const Spans& columns;
    FitSums& sums;
};

// ResampleRowsFast, with the hole sums when Holes is given.
void Resample(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target, const HoleSums* holes,
              int threads, const RowsDone& done) {
    const auto columnTable = Axis(sourceWidth, target.Width()), lineTable = Axis(sourceHeight, target.Height());
    const AxisTable &columns = *columnTable, &lines = *lineTable;
    const std::vector<int> rowOwner = holes ? SpanOwners(holes->rows, sourceHeight) : std::vector<int>{};
    const std::vector<int> lowestFrom = done ? LowestRowsFrom(lines, target.Height()) : std::vector<int>{};
    const int slotCount = WindowSlots(lines, target.Height());
    const int bytes = sourceWidth * kChannels;
    if (holes) holes->sums.Reset(target.Width(), target.Height());
    ParallelRanges(target.Height(), done ? 1 : threads, 32, [&](int first, int last) {
        RowWindow window(rows, sourceWidth, slotCount);
        // Zeros past the row, where the horizontal pass's last reads may go.
        const size_t room = static_cast<size_t>(columns.runReach) * kChannels;
        std::vector<int32_t> sums(static_cast<size_t>(bytes) + room), open(holes ? sums.size() : 0);
        // With holes, the taps split into the rows between the squares
        // (Open) and the rest (Other): the open rows are added once, and
        // the sum over all rows goes on from theirs.
        RowTaps all, openRows, otherRows;
        for (int y = first; y < last; ++y) {
            all.Clear();
            openRows.Clear();
            otherRows.Clear();
            for (int32_t e = lines.start[y]; e < lines.start[y + 1]; ++e) {
                const auto* row = reinterpret_cast<const uint8_t*>(window.Row(lines.source[e]));
                if (!holes)
                    all.Add(row, lines.weight[e]);
                else if (rowOwner[static_cast<size_t>(lines.source[e])] < 0)
                    openRows.Add(row, lines.weight[e]);
                else
                    otherRows.Add(row, lines.weight[e]);
            }
            if (holes) {
                std::fill(open.begin(), open.end(), 0);
                openRows.AddTo(open.data(), bytes);
                std::copy(open.begin(), open.end(), sums.begin());
                otherRows.AddTo(sums.data(), bytes);
            } else {
                std::fill(sums.begin(), sums.end(), 0);
                all.AddTo(sums.data(), bytes);
            }
            CombineRow(columns, sums.data(), target.ScanLine(y), target.Width());
            if (holes) {
                // Columns outside the spans have no holes: every row counts there.
                int from = 0;
                for (const auto& [begin, end] : holes->columns) {
                    CopyColumns(sums, open, from, std::clamp(begin, from, sourceWidth));
                    from = std::clamp(end, from, sourceWidth);
                }
                CopyColumns(sums, open, from, sourceWidth);
                CombineRowSums(columns, open.data(), holes->sums.Row(y), target.Width());
            }
            if (done) done(lowestFrom[static_cast<size_t>(y) + 1]);
        }
    });
}

}  // namespace

int ResampleRowSpan(int sourceHeight, int targetHeight) {
    if (sourceHeight < 1 || targetHeight < 1) return 0;
    return WindowSlots(*Axis(sourceHeight, targetHeight), targetHeight) - 1;
}

void ResampleRowsFast(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target, int threads) {
    Resample(sourceWidth, sourceHeight, rows, target, nullptr, threads, {});
}

void ResampleRowsFastWithHoles(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target,
                               const Spans& rowSpans, const Spans& columnSpans, FitSums& holes, int threads,
                               const RowsDone& done) {
    const HoleSums wanted{rowSpans, columnSpans, holes};
    Resample(sourceWidth, sourceHeight, rows, target, &wanted, threads, done);
}

}  // namespace orlenta
