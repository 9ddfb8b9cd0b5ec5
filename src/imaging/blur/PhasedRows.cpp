#include "imaging/blur/PhasedRows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstring>

#include "imaging/blur/GBlurFast.h"
#include "util/TargetClones.h"
#include "util/VectorSupport.h"

namespace orlenta {

namespace {

// Rows split more ways than this would make phase lines too short to
// pass in vectors.
constexpr int kMostPhases = 16;

int EvenGap(const std::vector<int32_t>& columns) {
    if (columns.size() < 2) return 1;
    const int gap = columns[1] - columns[0];
    if (gap < 1 || gap > kMostPhases) return 1;
    for (size_t i = 2; i < columns.size(); ++i)
        if (columns[i] - columns[i - 1] != gap) return 1;
    return gap;
}

// N pixels Stride apart from Pixels on, as blue, green, red bytes. Side by
// side the compiler vectorises the loop.
ORLENTA_TARGET_CLONES void NarrowPixels(const uint32_t* pixels, int stride, int n, uint8_t* out) {
    if (stride == 1) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels);
        for (int x = 0; x < n; ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
        return;
    }
    for (int j = 0; j < n; ++j) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels + static_cast<ptrdiff_t>(j) * stride);
        out[3 * j] = in[0];
        out[3 * j + 1] = in[1];
        out[3 * j + 2] = in[2];
    }
}

#if defined(__x86_64__)
// Three phases, twelve pixels (three vectors of four) a step: phase q takes
// pixels q, q + 3, q + 6, q + 9, each picked from its vector by a byte
// shuffle and the three shuffles joined. Mask [q][v] puts the bytes of
// vector v that phase q takes at their place, -1 (zero) everywhere else.
struct ThreePhaseMasks {
    alignas(16) int8_t mask[3][3][16];
};

constexpr ThreePhaseMasks MakeThreePhaseMasks() {
    ThreePhaseMasks m{};
    for (auto& phase : m.mask)
        for (auto& vector : phase)
            for (int8_t& byte : vector) byte = -1;
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k) {
            const int x = 3 * k + q;
            for (int c = 0; c < 3; ++c) m.mask[q][x / 4][3 * k + c] = static_cast<int8_t>(4 * (x % 4) + c);
        }
    return m;
}
constexpr ThreePhaseMasks kThreePhaseMasks = MakeThreePhaseMasks();

// The steps whose 16-byte stores stay within each phase's own pixels
// (the last four bytes of a store are the next step's); returns the pixel
// of each phase line where the rest begins.
__attribute__((target("ssse3"))) int NarrowThreePhasesSsse3(const uint32_t* row, int smallest, uint8_t* const* out) {
    __m128i masks[3][3];
    for (int q = 0; q < 3; ++q)
        for (int v = 0; v < 3; ++v)
            masks[q][v] = _mm_load_si128(reinterpret_cast<const __m128i*>(kThreePhaseMasks.mask[q][v]));
    int j = 0;
    for (; j + 6 <= smallest; j += 4) {
        const __m128i* in = reinterpret_cast<const __m128i*>(row + 3 * j);
        const __m128i v[3] = {_mm_loadu_si128(in), _mm_loadu_si128(in + 1), _mm_loadu_si128(in + 2)};
        for (int q = 0; q < 3; ++q) {
            const __m128i bytes =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], masks[q][0]), _mm_shuffle_epi8(v[1], masks[q][1])),
                             _mm_shuffle_epi8(v[2], masks[q][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[q] + 3 * j), bytes);
        }
    }
    return j;
}
#endif

}  // namespace

PhasedRows::PhasedRows(int width, int size, const std::vector<int32_t>& columns)
    : width_(width), size_(size), period_(EvenGap(columns)) {
    phase_ = columns.empty() ? 0 : columns.front() % period_;
    pad_ = (size + period_ - 1) / period_;
    slot_ = Count(0) + 2 * pad_;
    indices_.reserve(columns.size());
    for (int32_t x : columns) indices_.push_back((x - phase_) / period_);
}

void PhasedRows::Narrow(const uint32_t* row, uint8_t* line) const {
#if defined(__x86_64__)
    if (period_ == 3 && HasSsse3()) {
        uint8_t* const out[3] = {line + At(0, 0), line + At(1, 0), line + At(2, 0)};
        const int done = NarrowThreePhasesSsse3(row, Count(2), out);
        for (int q = 0; q < 3; ++q) NarrowPixels(row + q + 3 * done, 3, Count(q) - done, out[q] + 3 * done);
        RepeatEnds(line);
        return;
    }
#endif
    NarrowPlain(row, line);
}

void PhasedRows::NarrowColumns(const uint32_t* row, uint8_t* out) const {
    NarrowPixels(row + phase_ + static_cast<ptrdiff_t>(period_) * FirstColumn(), period_, ColumnSpan(), out);
}

void PhasedRows::NarrowPlain(const uint32_t* row, uint8_t* line) const {
    for (int q = 0; q < period_; ++q) NarrowPixels(row + q, period_, Count(q), line + At(q, 0));
    RepeatEnds(line);
}

void PhasedRows::RepeatEnds(uint8_t* line) const {
    const uint8_t* first = line + At(0, 0);
    const uint8_t* last = line + At((width_ - 1) % period_, (width_ - 1) / period_);
    for (int q = 0; q < period_; ++q)
        for (int j = 0; j < pad_; ++j) {
            std::memcpy(line + At(q, -1 - j), first, kBytesPerPixel);
            std::memcpy(line + At(q, Count(q) + j), last, kBytesPerPixel);
        }
}

void PhasedRows::RowPass(const uint8_t* in, int k, int first, int n, const IntegerKernel& kernel, uint8_t* out) const {
    const uint8_t* taps[201];
    for (int i = 0; i < kernel.taps; ++i) {
        const int offset = size_ - i;  // tap i reads pixel x - (i - Size)
        const int q = ((k + offset) % period_ + period_) % period_;
        taps[i] = in + At(q, first + (k + offset - q) / period_);
    }
    ConvolveLine(taps, kernel, out + At(k, first), n * kBytesPerPixel);
}

}  // namespace orlenta
