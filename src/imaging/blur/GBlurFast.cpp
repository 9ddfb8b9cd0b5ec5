#include "imaging/blur/GBlurFast.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "util/Parallel.h"
#include "util/TargetClones.h"
#include "util/VectorSupport.h"

namespace orlenta {

namespace {

constexpr int kBytesPerPixel = 3;
constexpr int kScaleBits = 28;  // weights in units of 2^-28
constexpr int kHalfBits = 14;   // the split of a weight into two halves
constexpr int kChunk = 1024;    // bytes of one line summed at a time (stays in L1)

// With W = H * 2^14 + L, the sum S = SH * 2^14 + SL, and
// floor(S / 2^28) = floor((SH + floor(SL / 2^14)) / 2^14).
inline uint8_t Finish(int32_t high, int32_t low) {
    const int32_t value = (high + (low >> kHalfBits)) >> kHalfBits;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// Radius 1 has five taps, and a Gaussian's are symmetric: written out so that
// the compiler vectorises the loop over bytes with the taps in registers, and
// the two pixels that share a weight added first (3 products per half
// instead of 5; integer sums are exact in any grouping).
ORLENTA_TARGET_CLONES void ConvolveSymmetric5(const uint8_t* const* taps, const IntegerKernel& k, uint8_t* out, int n) {
    const uint8_t *t0 = taps[0], *t1 = taps[1], *t2 = taps[2], *t3 = taps[3], *t4 = taps[4];
    const int32_t h0 = k.high[0], h1 = k.high[1], h2 = k.high[2];
    const int32_t l0 = k.low[0], l1 = k.low[1], l2 = k.low[2];
    for (int p = 0; p < n; ++p) {
        const int32_t outer = t0[p] + t4[p], inner = t1[p] + t3[p], c = t2[p];
        const int32_t high = h0 * outer + h1 * inner + h2 * c;
        const int32_t low = l0 * outer + l1 * inner + l2 * c;
        const int32_t value = (high + (low >> kHalfBits)) >> kHalfBits;
        out[p] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
}

#if defined(__x86_64__)
// The same sums through 16-bit multiply-adds: the pixel sums that share a
// weight (at most 510), the centre pixel and both halves of every weight
// (below 2^14) fit in 16 bits, so one multiply-add of the pairs (outer,
// inner) gives h0 * outer + h1 * inner exactly in 32 bits and one of
// (c, 0) gives h2 * c. The pairs are unpacked and the results packed back
// within each 128-bit lane, which keeps the bytes in their order; the
// saturating narrowing to bytes is the limit at 255 (no sum is negative).
// Each steps from byte P of its taps and hands the rest on to the narrower
// one, the last few bytes to the plain loop.
struct Symmetric5Weights {
    int32_t highPair, highCentre, lowPair, lowCentre;
    explicit Symmetric5Weights(const IntegerKernel& k)
        : highPair(MultiplyAddPair(k.high[0], k.high[1])), highCentre(MultiplyAddPair(k.high[2], 0)),
          lowPair(MultiplyAddPair(k.low[0], k.low[1])), lowCentre(MultiplyAddPair(k.low[2], 0)) {}
};

void ConvolveSymmetric5From(const uint8_t* const* taps, const IntegerKernel& k, uint8_t* out, int n, int p) {
    const uint8_t* const rest[5] = {taps[0] + p, taps[1] + p, taps[2] + p, taps[3] + p, taps[4] + p};
    ConvolveSymmetric5(rest, k, out + p, n - p);
}

// Eight sums in 32-bit lanes from the pairs (outer, inner) and the pairs
// (centre, 0) of the same eight bytes.
struct Symmetric5Avx2Weights {
    __m256i highPair, highCentre, lowPair, lowCentre;
};

__attribute__((target("avx2"))) inline __m256i Symmetric5Sums(__m256i pairs, __m256i centres,
                                                              const Symmetric5Avx2Weights& w) {
    const __m256i high =
        _mm256_add_epi32(_mm256_madd_epi16(pairs, w.highPair), _mm256_madd_epi16(centres, w.highCentre));
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(pairs, w.lowPair), _mm256_madd_epi16(centres, w.lowCentre));
    return _mm256_srai_epi32(_mm256_add_epi32(high, _mm256_srai_epi32(low, kHalfBits)), kHalfBits);
}

__attribute__((target("avx2"))) void ConvolveSymmetric5Avx2(const uint8_t* const* taps, const IntegerKernel& k,
                                                            uint8_t* out, int n, int p);

// The centre byte of each of the bytes 4G .. 4G + 3 of a 128-bit lane alone
// in its 32-bit lane: the pairs (centre, 0) of words.
alignas(32) constexpr int8_t kCentreMasks[4][32] = {
#define ORLENTA_CENTRES(g)                                                                   \
    {4 * g, -1, -1, -1, 4 * g + 1, -1, -1, -1, 4 * g + 2, -1, -1, -1, 4 * g + 3, -1, -1, -1, \
     4 * g, -1, -1, -1, 4 * g + 1, -1, -1, -1, 4 * g + 2, -1, -1, -1, 4 * g + 3, -1, -1, -1}
    ORLENTA_CENTRES(0), ORLENTA_CENTRES(1), ORLENTA_CENTRES(2), ORLENTA_CENTRES(3)};
#undef ORLENTA_CENTRES

// 32 bytes a step, every step within the 128-bit lanes so that the bytes
// come back in their order without a lane crossing. The bytes of the four
// outer taps are interleaved into groups (t0, t4, t1, t3), and one
// multiply-add of bytes by ones turns each group into the pair (outer,
// inner) of words; a byte shuffle puts each centre byte alone in its
// 32-bit lane; one pack of words to bytes serves all 32. Against the
// 16-byte steps below (each tap widened to words across the lanes, the
// pairs unpacked from words): 3.9 -> 3.1 microseconds per line of 18,000
// bytes (AMD Zen 3, thread processor time over 20,000 lines); a form that
// only widened 32 bytes at a time by unpacking with zero gave 3.6.
__attribute__((target("avx2"))) void ConvolveSymmetric5Avx2Wide(const uint8_t* const* taps, const IntegerKernel& k,
                                                                uint8_t* out, int n) {
    const Symmetric5Weights weights(k);
    const Symmetric5Avx2Weights w{_mm256_set1_epi32(weights.highPair), _mm256_set1_epi32(weights.highCentre),
                                  _mm256_set1_epi32(weights.lowPair), _mm256_set1_epi32(weights.lowCentre)};
    const __m256i ones = _mm256_set1_epi8(1);
    __m256i centreMask[4];
    for (int g = 0; g < 4; ++g) centreMask[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kCentreMasks[g]));
    int p = 0;
    for (; p + 32 <= n; p += 32) {
        __m256i tap[5];
        for (int i = 0; i < 5; ++i) tap[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps[i] + p));
        // Bytes 0-7 and 16-23 (Low), 8-15 and 24-31 (High), in pairs.
        const __m256i outerLow = _mm256_unpacklo_epi8(tap[0], tap[4]), outerHigh = _mm256_unpackhi_epi8(tap[0], tap[4]);
        const __m256i innerLow = _mm256_unpacklo_epi8(tap[1], tap[3]), innerHigh = _mm256_unpackhi_epi8(tap[1], tap[3]);
        // Group G: bytes 4G .. 4G + 3 of each lane.
        const __m256i groups[4] = {
            _mm256_unpacklo_epi16(outerLow, innerLow), _mm256_unpackhi_epi16(outerLow, innerLow),
            _mm256_unpacklo_epi16(outerHigh, innerHigh), _mm256_unpackhi_epi16(outerHigh, innerHigh)};
        __m256i sums[4];
        for (int g = 0; g < 4; ++g)
            sums[g] = Symmetric5Sums(_mm256_maddubs_epi16(groups[g], ones), _mm256_shuffle_epi8(tap[2], centreMask[g]),
                                     w);
        const __m256i words[2] = {_mm256_packus_epi32(sums[0], sums[1]), _mm256_packus_epi32(sums[2], sums[3])};
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), _mm256_packus_epi16(words[0], words[1]));
    }
    ConvolveSymmetric5Avx2(taps, k, out, n, p);
}

__attribute__((target("avx2"))) void ConvolveSymmetric5Avx2(const uint8_t* const* taps, const IntegerKernel& k,
                                                            uint8_t* out, int n, int p) {
    const Symmetric5Weights w(k);
    const __m256i highPair = _mm256_set1_epi32(w.highPair), highCentre = _mm256_set1_epi32(w.highCentre);
    const __m256i lowPair = _mm256_set1_epi32(w.lowPair), lowCentre = _mm256_set1_epi32(w.lowCentre);
    const __m256i zero = _mm256_setzero_si256();
    for (; p + 16 <= n; p += 16) {
        __m256i tap[5];
        for (int i = 0; i < 5; ++i)
            tap[i] = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(taps[i] + p)));
        const __m256i outer = _mm256_add_epi16(tap[0], tap[4]), inner = _mm256_add_epi16(tap[1], tap[3]);
        const __m256i centre = tap[2];
        const __m256i pairs[2] = {_mm256_unpacklo_epi16(outer, inner), _mm256_unpackhi_epi16(outer, inner)};
        const __m256i centres[2] = {_mm256_unpacklo_epi16(centre, zero), _mm256_unpackhi_epi16(centre, zero)};
        __m256i values[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i high =
                _mm256_add_epi32(_mm256_madd_epi16(pairs[h], highPair), _mm256_madd_epi16(centres[h], highCentre));
            const __m256i low =
                _mm256_add_epi32(_mm256_madd_epi16(pairs[h], lowPair), _mm256_madd_epi16(centres[h], lowCentre));
            values[h] = _mm256_srai_epi32(_mm256_add_epi32(high, _mm256_srai_epi32(low, kHalfBits)), kHalfBits);
        }
        const __m256i words = _mm256_packus_epi32(values[0], values[1]);
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p), bytes);
    }
    ConvolveSymmetric5From(taps, k, out, n, p);
}

ORLENTA_AVX512_WARNINGS_OFF
__attribute__((target("avx512bw"))) void ConvolveSymmetric5Avx512(const uint8_t* const* taps, const IntegerKernel& k,
                                                                  uint8_t* out, int n) {
    const Symmetric5Weights w(k);
    const __m512i highPair = _mm512_set1_epi32(w.highPair), highCentre = _mm512_set1_epi32(w.highCentre);
    const __m512i lowPair = _mm512_set1_epi32(w.lowPair), lowCentre = _mm512_set1_epi32(w.lowCentre);
    const __m512i zero = _mm512_setzero_si512();
    int p = 0;
    for (; p + 32 <= n; p += 32) {
        __m512i tap[5];
        for (int i = 0; i < 5; ++i)
            tap[i] = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps[i] + p)));
        const __m512i outer = _mm512_add_epi16(tap[0], tap[4]), inner = _mm512_add_epi16(tap[1], tap[3]);
        const __m512i centre = tap[2];
        const __m512i pairs[2] = {_mm512_unpacklo_epi16(outer, inner), _mm512_unpackhi_epi16(outer, inner)};
        const __m512i centres[2] = {_mm512_unpacklo_epi16(centre, zero), _mm512_unpackhi_epi16(centre, zero)};
        __m512i values[2];
        for (int h = 0; h < 2; ++h) {
            const __m512i high =
                _mm512_add_epi32(_mm512_madd_epi16(pairs[h], highPair), _mm512_madd_epi16(centres[h], highCentre));
            const __m512i low =
                _mm512_add_epi32(_mm512_madd_epi16(pairs[h], lowPair), _mm512_madd_epi16(centres[h], lowCentre));
            values[h] = _mm512_srai_epi32(_mm512_add_epi32(high, _mm512_srai_epi32(low, kHalfBits)), kHalfBits);
        }
        const __m512i words = _mm512_packus_epi32(values[0], values[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), _mm512_cvtusepi16_epi8(words));
    }
    ConvolveSymmetric5Avx2(taps, k, out, n, p);
}
ORLENTA_AVX512_WARNINGS_ON

// Both halves of the three distinct weights fit the multiply-adds' 16 bits.
bool Symmetric5InPairs(const IntegerKernel& k) {
    for (int i = 0; i < 3; ++i)
        if (k.high[i] < 0 || k.high[i] > INT16_MAX || k.low[i] < 0 || k.low[i] > INT16_MAX) return false;
    return true;
}
#endif

bool Symmetric5(const IntegerKernel& k) {
    return k.taps == 5 && k.high[0] == k.high[4] && k.low[0] == k.low[4] && k.high[1] == k.high[3] &&
           k.low[1] == k.low[3];
}

// Any number of taps: one tap at a time over a chunk of sums.
ORLENTA_TARGET_CLONES void ConvolveAny(const uint8_t* const* taps, const IntegerKernel& k, uint8_t* out, int n) {
    int32_t high[kChunk], low[kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        std::fill_n(high, count, 0);
        std::fill_n(low, count, 0);
        for (int i = 0; i < k.taps; ++i) {
            const uint8_t* tap = taps[i] + start;
            const int32_t h = k.high[i], l = k.low[i];
            for (int p = 0; p < count; ++p) {
                high[p] += h * tap[p];
                low[p] += l * tap[p];
            }
        }
        for (int p = 0; p < count; ++p) out[start + p] = Finish(high[p], low[p]);
    }
}

// Rows First .. Last - 1 of the bitmap, blurred along both axes. Rows of
// other bands are read from Above and Below, the copies taken before any
// band started writing.
class BandBlur {
public:
    BandBlur(const std::vector<uint8_t*>& rows, int width, const IntegerKernel& kernel, int first, int last,
             const std::vector<uint8_t>& above, const std::vector<uint8_t>& below)
        : rows_(rows), width_(width), kernel_(kernel), size_(kernel.taps / 2), first_(first), last_(last),
          above_(above), below_(below), lineBytes_(static_cast<size_t>(width) * kBytesPerPixel),
          padded_((static_cast<size_t>(width) + 2 * size_) * kBytesPerPixel),
          ring_(static_cast<size_t>(kernel.taps) * lineBytes_) {}

    void Run() {
        for (int r = first_ - size_; r < first_ + size_; ++r) BlurRowInto(r);
        std::vector<const uint8_t*> taps(static_cast<size_t>(kernel_.taps));
        for (int y = first_; y < last_; ++y) {
            BlurRowInto(y + size_);
            // Tap i reads row y - (i - Size): the first tap the lowest row.
            for (int i = 0; i < kernel_.taps; ++i) taps[static_cast<size_t>(i)] = Slot(y + size_ - i);
            Convolve(taps.data(), rows_[static_cast<size_t>(y)], static_cast<int>(lineBytes_));
        }
    }

private:
    int Height() const { return static_cast<int>(rows_.size()); }

    uint8_t* Slot(int r) {
        const int taps = kernel_.taps;
        return ring_.data() + static_cast<size_t>(((r % taps) + taps) % taps) * lineBytes_;
    }

    // The unblurred row R (beyond the picture: its end row).
    const uint8_t* SourceRow(int r) const {
        r = std::clamp(r, 0, Height() - 1);
        if (r < first_) return above_.data() + static_cast<size_t>(r - std::max(first_ - size_, 0)) * lineBytes_;
        if (r >= last_) return below_.data() + static_cast<size_t>(r - last_) * lineBytes_;
        return rows_[static_cast<size_t>(r)];
    }

    // Row R blurred along the row into its ring slot: the row with its end
    // pixels repeated Size times on either side, then tap i at offset
    // 3 * (2 Size - i) so that it reads pixel x - (i - Size).
    void BlurRowInto(int r) {
        const uint8_t* source = SourceRow(r);
        uint8_t* pad = padded_.data();
        const size_t margin = static_cast<size_t>(size_) * kBytesPerPixel;
        for (int i = 0; i < size_; ++i) {
            std::memcpy(pad + i * kBytesPerPixel, source, kBytesPerPixel);
            std::memcpy(pad + margin + lineBytes_ + i * kBytesPerPixel, source + lineBytes_ - kBytesPerPixel,
                        kBytesPerPixel);
        }
        std::memcpy(pad + margin, source, lineBytes_);
        const uint8_t* taps[201];
        for (int i = 0; i < kernel_.taps; ++i) taps[i] = pad + static_cast<size_t>(2 * size_ - i) * kBytesPerPixel;
        Convolve(taps, Slot(r), static_cast<int>(lineBytes_));
    }

    void Convolve(const uint8_t* const* taps, uint8_t* out, int n) const { ConvolveLine(taps, kernel_, out, n); }

    const std::vector<uint8_t*>& rows_;
    int width_;
    const IntegerKernel& kernel_;
    int size_;
    int first_, last_;
    const std::vector<uint8_t>& above_;
    const std::vector<uint8_t>& below_;
    size_t lineBytes_;
    std::vector<uint8_t> padded_;
    std::vector<uint8_t> ring_;
};

// Copies of rows From .. To - 1 (bounded to the picture).
std::vector<uint8_t> CopyRows(const std::vector<uint8_t*>& rows, int from, int to, size_t lineBytes) {
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(rows.size()));
    std::vector<uint8_t> copy(static_cast<size_t>(std::max(to - from, 0)) * lineBytes);
    for (int r = from; r < to; ++r)
        std::memcpy(copy.data() + static_cast<size_t>(r - from) * lineBytes, rows[static_cast<size_t>(r)], lineBytes);
    return copy;
}

}  // namespace

bool MakeIntegerKernel(const GaussKernel& kernel, IntegerKernel& integer) {
    const int size = kernel.Size;
    integer.taps = 2 * size + 1;
    for (int i = 0; i < integer.taps; ++i) {
        const double scaled = std::ldexp(static_cast<double>(kernel.Weight(i - size)), kScaleBits);
        if (!(scaled >= 0 && scaled < std::ldexp(1.0, kScaleBits)) || scaled != std::floor(scaled)) return false;
        const auto weight = static_cast<int32_t>(scaled);
        integer.high[i] = weight >> kHalfBits;
        integer.low[i] = weight & ((1 << kHalfBits) - 1);
    }
    return true;
}

void ConvolveLine(const uint8_t* const* taps, const IntegerKernel& kernel, uint8_t* out, int n) {
#if defined(__x86_64__)
    if (Symmetric5(kernel) && Symmetric5InPairs(kernel) && HasAvx2()) {
        if (HasAvx512Bw())
            ConvolveSymmetric5Avx512(taps, kernel, out, n);
        else
            ConvolveSymmetric5Avx2Wide(taps, kernel, out, n);
        return;
    }
#endif
    if (Symmetric5(kernel))
        ConvolveSymmetric5(taps, kernel, out, n);
    else
        ConvolveAny(taps, kernel, out, n);
}

void GBlurFast(Dib& bitmap, double radius, int threads) {
    if (!bitmap.IsDeviceIndependent() || bitmap.Format() != PixelFormat::Bits24 || bitmap.Width() > kMaxBlurLine ||
        bitmap.Height() > kMaxBlurLine) {
        GBlur(bitmap, radius);  // raises the reference's error
        return;
    }
    GaussKernel kernel;
    MakeGaussKernel(kernel, radius, 255.0, 1.0);
    IntegerKernel integer;
    if (!MakeIntegerKernel(kernel, integer) || bitmap.Empty()) {
        GBlur(bitmap, radius);
        return;
    }
    const int width = bitmap.Width(), height = bitmap.Height();
    const size_t lineBytes = static_cast<size_t>(width) * kBytesPerPixel;
    std::vector<uint8_t*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = bitmap.ScanLine(y);

    const int size = kernel.Size;
    const int bands = std::clamp(height / std::max(64, 4 * size), 1, std::max(threads, 1));
    std::vector<int> edges(static_cast<size_t>(bands) + 1);
    for (int b = 0; b <= bands; ++b) edges[static_cast<size_t>(b)] = static_cast<int>(int64_t{height} * b / bands);
    // Every band reads Size rows of its neighbours, which they overwrite.
    std::vector<std::vector<uint8_t>> above(static_cast<size_t>(bands)), below(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        const int first = edges[static_cast<size_t>(b)], last = edges[static_cast<size_t>(b) + 1];
        above[static_cast<size_t>(b)] = CopyRows(rows, first - size, first, lineBytes);
        below[static_cast<size_t>(b)] = CopyRows(rows, last, last + size, lineBytes);
    }
    ParallelRanges(bands, bands, 1, [&](int from, int to) {
        for (int b = from; b < to; ++b) {
            BandBlur band(rows, width, integer, edges[static_cast<size_t>(b)], edges[static_cast<size_t>(b) + 1],
                          above[static_cast<size_t>(b)], below[static_cast<size_t>(b)]);
            band.Run();
        }
    });
}

}  // namespace orlenta
