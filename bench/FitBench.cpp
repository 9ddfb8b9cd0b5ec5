// Fitting a 24-megapixel photo into the 1200 x 900 work box, the first and
// largest resampling of every analysed picture.
//
// Processor time of one fit on one thread (medians of 5, on a busy 2-core
// AMD EPYC with AVX2), before and after the row passes of RowPasses.cpp
// (sums kept in registers, four source rows through byte multiply-adds,
// the horizontal pass four source pixels at a time, the holes' sums from
// the same pass): BM_ResampleCubicFast/1 29-30 ms -> 18-19 ms;
// the window's fit with the map's holes (BM_FitWorkWithMapBase with
// ORLENTA_THREADS=1) 52-57 ms -> 26-27 ms, BM_FitWithMapHoles 26 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "imaging/resample/CubicResampler.h"
#include "imaging/resample/FastResampler.h"
#include "imaging/resample/FitPicture.h"

namespace orlenta {
namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Smooth gradients with grain and blocks of edges, so that no channel is
// constant; the resampler's work does not depend on the values anyway.
const Bitmap32& Photo() {
    static const Bitmap32 photo = [] {
        Bitmap32 bitmap(kWidth, kHeight);
        uint32_t noise = 1;
        for (int y = 0; y < kHeight; ++y) {
            uint32_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const uint32_t grain = noise >> 28;
                const uint32_t base = (x / 150 + y / 150) % 3 == 0 ? 60 : 150;
                const uint32_t r = base + 60u * x / kWidth + grain;
                const uint32_t g = base + 50u * y / kHeight + grain;
                const uint32_t b = base + 40u * (x + y) / (kWidth + kHeight) + grain;
                row[x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
        return bitmap;
    }();
    return photo;
}

void BM_FitPicture24MpInto1200x900(benchmark::State& state) {
    Bitmap32 source = Photo();
    for (auto _ : state) {
        Bitmap32 target(1200, 900);
        FitPicture(source, target);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_FitPicture24MpInto1200x900)->Unit(benchmark::kMillisecond);

// The reference resampler alone, and the fast one on Threads threads after
// a full-size check that both give the same bytes.
void BM_ResampleCubicReference(benchmark::State& state) {
    const Bitmap32& source = Photo();
    Bitmap32 target(1200, 800);
    for (auto _ : state) ResampleCubic(source, target);
}
BENCHMARK(BM_ResampleCubicReference)->Unit(benchmark::kMillisecond);

void BM_ResampleCubicFast(benchmark::State& state) {
    const Bitmap32& source = Photo();
    const int threads = static_cast<int>(state.range(0));
    const RowSource rows = [&source](int y, uint32_t*) { return source.ScanLine(y); };
    Bitmap32 target(1200, 800);
    static const bool same = [&] {
        Bitmap32 reference(1200, 800);
        ResampleCubic(source, reference);
        ResampleRowsFast(kWidth, kHeight, rows, target, 2);
        return std::equal(reference.Bits(), reference.Bits() + 1200 * 800, target.Bits());
    }();
    if (!same) {
        state.SkipWithError("the fast resampler differs from the reference");
        return;
    }
    for (auto _ : state) ResampleRowsFast(kWidth, kHeight, rows, target, threads);
}
BENCHMARK(BM_ResampleCubicFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's way: on the fit's own thread, with the holes of the map's
// squares (two of every three rows and columns) summed alongside.
void BM_FitWithMapHoles(benchmark::State& state) {
    const Bitmap32& source = Photo();
    const RowSource rows = [&source](int y, uint32_t*) { return source.ScanLine(y); };
    Spans rowSpans, columnSpans;
    for (int c = 1; c + 1 < kHeight; c += 3) rowSpans.emplace_back(c - 1, c + 1);
    for (int c = 1; c + 1 < kWidth; c += 3) columnSpans.emplace_back(c - 1, c + 1);
    FitSums holes;
    for (auto _ : state) {
        Bitmap32 target(1200, 900);
        FitRowsFastWithHoles(kWidth, kHeight, rows, target, rowSpans, columnSpans, holes, 1);
        benchmark::DoNotOptimize(holes.Row(0));
    }
}
BENCHMARK(BM_FitWithMapHoles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlenta
