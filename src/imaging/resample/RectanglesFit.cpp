#include "imaging/resample/RectanglesFit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/AxisTables.h"
#include "util/Parallel.h"
#include "util/TargetClones.h"
#include "util/VectorSupport.h"

namespace orlenta {

using fit::AxisTable;
using fit::kChannels;
using fit::LoadSums;
using fit::PixelOf;
using fit::PixelSums;

void FitSums::Reset(int width, int height) {
    sums_.Reset(static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels);
    width_ = width;
    height_ = height;
}

std::vector<int> SpanOwners(const Spans& spans, int extent) {
    std::vector<int> owner(static_cast<size_t>(extent), -1);
    for (size_t i = 0; i < spans.size(); ++i)
        for (int r = std::max(spans[i].first, 0); r < std::min(spans[i].second, extent); ++r)
            owner[static_cast<size_t>(r)] = static_cast<int>(i);
    return owner;
}

namespace {

// The weights of one axis gathered per span: for target pixel T, entries
// start[T] .. start[T + 1] - 1 name a span and the sum of the weights of
// its source pixels.
struct SpanWeights {
    std::vector<int32_t> start{0};
    std::vector<int32_t> span;
    std::vector<int32_t> weight;
};

SpanWeights GatherBySpan(const AxisTable& axis, const std::vector<int>& owner, int targetSize) {
    SpanWeights gathered;
    for (int t = 0; t < targetSize; ++t) {
        const size_t first = gathered.span.size();
        for (int32_t e = axis.start[t]; e < axis.start[t + 1]; ++e) {
            const int span = owner[static_cast<size_t>(axis.source[e])];
            if (span < 0) continue;
            size_t k = first;
            while (k < gathered.span.size() && gathered.span[k] != span) ++k;
            if (k == gathered.span.size()) {
                gathered.span.push_back(span);
                gathered.weight.push_back(0);
            }
            gathered.weight[k] += axis.weight[e];
        }
        gathered.start.push_back(static_cast<int32_t>(gathered.span.size()));
    }
    return gathered;
}

// The rectangles' vertical pass for one target row: Out[j] = the sum over
// the span rows e of Weights[e] * Colours[ShadeRows[e][j]], for Columns
// span columns.
void SpanColumnSumsPlain(const uint8_t* const* shadeRows, const int32_t* weights, int entries,
                         const std::vector<PixelSums>& colours, size_t from, size_t columns, PixelSums* out) {
    for (size_t j = from; j < columns; ++j) {
        PixelSums total = {0, 0, 0, 0};
        for (int e = 0; e < entries; ++e) total += weights[e] * colours[shadeRows[e][j]];
        out[j] = total;
    }
}

#if defined(__x86_64__)
constexpr int kMostVectorEntries = 64;

ORLENTA_AVX512_WARNINGS_OFF
// Four span columns at a time: one table per span row holds its weight
// times each channel of each colour (entry 4 * channel + shade, at most
// four colours), and one permute picks every channel of all four columns'
// colours. Gives how many columns it did (a multiple of 4).
__attribute__((target("avx512bw"))) size_t SpanColumnSumsAvx512(const uint8_t* const* shadeRows, const int32_t* weights,
                                                                int entries, const std::vector<PixelSums>& colours,
                                                                size_t columns, PixelSums* out) {
    alignas(64) int32_t colourTable[16] = {};
    for (size_t shade = 0; shade < colours.size(); ++shade)
        for (int c = 0; c < kChannels; ++c) colourTable[4 * c + shade] = colours[shade][c];
    const __m512i colourVector = _mm512_load_si512(colourTable);
    __m512i tables[kMostVectorEntries];
    for (int e = 0; e < entries; ++e) tables[e] = _mm512_mullo_epi32(_mm512_set1_epi32(weights[e]), colourVector);
    // Column k of the four (128-bit lane k) takes byte k of the four shades
    // into each channel's index, whose channel part is 4 * channel.
    const __m512i pick = _mm512_set_epi32(0x80808003, 0x80808003, 0x80808003, 0x80808003, 0x80808002, 0x80808002,
                                          0x80808002, 0x80808002, 0x80808001, 0x80808001, 0x80808001, 0x80808001,
                                          0x80808000, 0x80808000, 0x80808000, 0x80808000);
    const __m512i channelParts = _mm512_set_epi32(12, 8, 4, 0, 12, 8, 4, 0, 12, 8, 4, 0, 12, 8, 4, 0);
    size_t j = 0;
    for (; j + 4 <= columns; j += 4) {
        __m512i total = _mm512_setzero_si512();
        for (int e = 0; e < entries; ++e) {
            int32_t four;
            std::memcpy(&four, shadeRows[e] + j, sizeof four);
            const __m512i index = _mm512_or_si512(_mm512_shuffle_epi8(_mm512_set1_epi32(four), pick), channelParts);
            total = _mm512_add_epi32(total, _mm512_permutexvar_epi32(index, tables[e]));
        }
        _mm512_storeu_si512(out + j, total);
    }
    return j;
}
ORLENTA_AVX512_WARNINGS_ON

// Eight span columns at a time, for at most four colours: for each colour
// the sum of the weights of the span rows whose square in that column has
// it (compare, mask, add), then each colour's channels times its sum. The
// same integers as the weights times the colours entry by entry. Gives how
// many columns it did (a multiple of 8).
__attribute__((target("avx2"))) size_t SpanColumnSumsAvx2(const uint8_t* const* shadeRows, const int32_t* weights,
                                                          int entries, const std::vector<PixelSums>& colours,
                                                          size_t columns, PixelSums* out) {
    const int shades = static_cast<int>(colours.size());
    __m256i colourPairs[4];  // a colour's channels for two columns side by side
    for (int s = 0; s < shades; ++s) {
        const PixelSums c = colours[static_cast<size_t>(s)];
        colourPairs[s] = _mm256_setr_epi32(c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]);
    }
    size_t j = 0;
    for (; j + 8 <= columns; j += 8) {
        __m256i byShade[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                              _mm256_setzero_si256()};
        for (int e = 0; e < entries; ++e) {
            const __m256i shade =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(shadeRows[e] + j)));
            const __m256i weight = _mm256_set1_epi32(weights[e]);
            for (int s = 0; s < shades; ++s)
                byShade[s] = _mm256_add_epi32(
                    byShade[s], _mm256_and_si256(_mm256_cmpeq_epi32(shade, _mm256_set1_epi32(s)), weight));
        }
        for (int pair = 0; pair < 4; ++pair) {
            const __m256i spread = _mm256_setr_epi32(2 * pair, 2 * pair, 2 * pair, 2 * pair, 2 * pair + 1, 2 * pair + 1,
                                                     2 * pair + 1, 2 * pair + 1);
            __m256i total = _mm256_setzero_si256();
            for (int s = 0; s < shades; ++s)
                total = _mm256_add_epi32(
                    total, _mm256_mullo_epi32(_mm256_permutevar8x32_epi32(byShade[s], spread), colourPairs[s]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 2 * pair), total);
        }
    }
    return j;
}
#endif

void SpanColumnSums(const uint8_t* const* shadeRows, const int32_t* weights, int entries,
                    const std::vector<PixelSums>& colours, size_t columns, PixelSums* out) {
    size_t done = 0;
#if defined(__x86_64__)
    if (HasAvx512Bw() && colours.size() <= 4 && entries <= kMostVectorEntries)
        done = SpanColumnSumsAvx512(shadeRows, weights, entries, colours, columns, out);
    else if (HasAvx2() && colours.size() <= 4)
        done = SpanColumnSumsAvx2(shadeRows, weights, entries, colours, columns, out);
#endif
    SpanColumnSumsPlain(shadeRows, weights, entries, colours, done, columns, out);
}

// The rectangles' horizontal pass for one target row, added to its sums.
ORLENTA_TARGET_CLONES void AddAcrossSpans(const SpanWeights& across, const PixelSums* spanSums, int32_t* row,
                                          int width) {
    for (int x = 0; x < width; ++x) {
        PixelSums total = LoadSums(row + static_cast<size_t>(x) * kChannels);
        for (int32_t e = across.start[x]; e < across.start[x + 1]; ++e)
            total += across.weight[e] * spanSums[static_cast<size_t>(across.span[e])];
        std::memcpy(row + static_cast<size_t>(x) * kChannels, &total, sizeof total);
    }
}

}  // namespace

void AddRectanglesFit(int width, int height, const Spans& rowSpans, const Spans& columnSpans, const uint8_t* shades,
                      const std::vector<uint32_t>& palette, FitSums& sums, int threads) {
    if (rowSpans.empty() || columnSpans.empty() || sums.Empty()) return;
    const auto columnTable = fit::Axis(width, sums.Width()), lineTable = fit::Axis(height, sums.Height());
    const AxisTable &columns = *columnTable, &lines = *lineTable;
    const SpanWeights across = GatherBySpan(columns, SpanOwners(columnSpans, width), sums.Width());
    const SpanWeights down = GatherBySpan(lines, SpanOwners(rowSpans, height), sums.Height());
    std::vector<PixelSums> colours;
    for (const uint32_t c : palette)
        colours.push_back(PixelSums{static_cast<int32_t>(c & 255u), static_cast<int32_t>(c >> 8 & 255u),
                                    static_cast<int32_t>(c >> 16 & 255u), static_cast<int32_t>(c >> 24)});
    const size_t spanColumns = columnSpans.size();
    ParallelRanges(sums.Height(), threads, 32, [&](int first, int last) {
        // The vertical pass of target row Y, one value per column span.
        std::vector<PixelSums> spanSums(spanColumns);
        std::vector<const uint8_t*> shadeRows;
        for (int y = first; y < last; ++y) {
            shadeRows.clear();
            for (int32_t e = down.start[y]; e < down.start[y + 1]; ++e)
                shadeRows.push_back(shades + static_cast<size_t>(down.span[e]) * spanColumns);
            SpanColumnSums(shadeRows.data(), down.weight.data() + down.start[y], static_cast<int>(shadeRows.size()),
                           colours, spanColumns, spanSums.data());
            AddAcrossSpans(across, spanSums.data(), sums.Row(y), sums.Width());
        }
    });
}

void DrawSums(const FitSums& sums, Bitmap32& target, int threads) {
    target.SetSize(sums.Width(), sums.Height());
    ParallelRanges(sums.Height(), threads, 64, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const int32_t* row = sums.Row(y);
            uint32_t* out = target.ScanLine(y);
            for (int x = 0; x < sums.Width(); ++x) out[x] = PixelOf(LoadSums(row + static_cast<size_t>(x) * kChannels));
        }
    });
}

}  // namespace orlenta
