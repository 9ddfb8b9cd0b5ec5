// The reference blur at radius 1 (the analysis runs it three times per
// picture) over a 24-megapixel picture, in pixels per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "analysis/grid/BlurFeatures.h"
#include "analysis/grid/Grid.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/blur/GBlurFast.h"
#include "util/AnalysisOptions.h"
#include "util/Parallel.h"

namespace orlenta {
namespace {

// Broad shading, fine texture and sensor noise, so the blur sees the kind of
// bytes a photo gives it.
Dib PhotoLike(int width, int height) {
    Dib dib(width, height, PixelFormat::Bits24);
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double shade = 128 + 90 * std::sin(x * 0.003) * std::cos(y * 0.004);
            const double texture = 25 * std::sin(x * 0.9 + y * 0.35);
            for (int c = 0; c < 3; ++c) {
                const double v = shade + texture * (c + 1) / 3 + noise(random);
                row[3 * x + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    return dib;
}

void BM_GBlurRadius1(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Dib source = PhotoLike(width, height);
    const size_t bytes = static_cast<size_t>(source.RowBytes()) * height;
    Dib dib = source;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dib.PixelMemory(), source.PixelMemory(), bytes);
        state.ResumeTiming();
        GBlur(dib, 1.0);
        benchmark::DoNotOptimize(dib.PixelMemory());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_GBlurRadius1)->Args({6000, 4000})->Unit(benchmark::kMillisecond);

// The fast blur on Threads threads. Before timing, one blur of the whole
// picture is checked against the reference byte for byte (the tests check
// small pictures; this is the one full-size check).
void BM_GBlurFastRadius1(benchmark::State& state) {
    const int width = 6000, height = 4000, threads = static_cast<int>(state.range(0));
    const Dib source = PhotoLike(width, height);
    const size_t bytes = static_cast<size_t>(source.RowBytes()) * height;
    static const bool same = [&] {
        Dib reference = source, fast = source;
        GBlur(reference, 1.0);
        GBlurFast(fast, 1.0, ProcessorThreads());
        return std::memcmp(reference.PixelMemory(), fast.PixelMemory(), bytes) == 0;
    }();
    if (!same) {
        state.SkipWithError("the fast blur differs from the reference");
        return;
    }
    Dib dib = source;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dib.PixelMemory(), source.PixelMemory(), bytes);
        state.ResumeTiming();
        GBlurFast(dib, 1.0, threads);
        benchmark::DoNotOptimize(dib.PixelMemory());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_GBlurFastRadius1)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blur features of every centre of a 24-megapixel picture's grid (step
// 3), the three blurs in a moving window of rows, on one thread: processor
// time. The cells are touched once before timing, so their fresh pages are
// not counted. The third blur made at the grid's columns only, rows held in
// phases of the step: 93.4 -> 82.2 ms (AMD EPYC with AVX2, medians of five,
// the two builds run in turn).
void BM_BlurFeatures(benchmark::State& state) {
    const int width = 6000, height = 4000;
    const Dib shades = PhotoLike(width, height);
    Bitmap32 source(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = shades.ScanLine(y);
        for (int x = 0; x < width; ++x)
            source.SetPixel(x, y, 0xFF000000u | row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    }
    std::vector<int32_t> rowCentres, columnCentres;
    CellGrid cells;
    BuildGrid(width, height, 3, rowCentres, columnCentres, cells);
    SampleBlurFeatures(source, 1.0, rowCentres, columnCentres, cells, 1);
    for (auto _ : state) {
        SampleBlurFeatures(source, 1.0, rowCentres, columnCentres, cells, 1);
        benchmark::DoNotOptimize(cells.begin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_BlurFeatures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace orlenta
