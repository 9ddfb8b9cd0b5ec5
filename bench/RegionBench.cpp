// The loupe's reading: a 1000 x 700 rectangle of a 24-megapixel JPEG near
// its top, in its middle and at its bottom, beside libjpeg-turbo's djpeg
// decoding the whole file (a process of its own, as a user would run it)
// and the program's own reading of the whole picture.
//
// The files come from the environment: ORLENTA_REGION_JPEG (baseline) and
// ORLENTA_REGION_PROGRESSIVE (the same picture progressive); bench/region.sh
// makes both from a photo and runs these with paired repetitions.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/region/PictureRegion.h"

extern char** environ;

namespace orlenta {
namespace {

// Argument 0: 0 the baseline file, 1 the progressive one.
const char* FileOf(const benchmark::State& state) {
    return std::getenv(state.range(0) == 0 ? "ORLENTA_REGION_JPEG" : "ORLENTA_REGION_PROGRESSIVE");
}

// Argument 1: where the rectangle lies in a 6000 x 4000 picture: 0 within
// the top third, 1 in the middle, 2 at the bottom edge.
PixelRect RectOf(const benchmark::State& state) {
    const int tops[] = {300, 1650, 3300};
    return {2500, tops[state.range(1)], 1000, 700};
}

void BM_ReadRegion(benchmark::State& state) {
    const char* file = FileOf(state);
    if (!file) return state.SkipWithError("ORLENTA_REGION_JPEG / ORLENTA_REGION_PROGRESSIVE not set");
    const PixelRect rect = RectOf(state);
    Bitmap32 region;
    for (auto _ : state) {
        if (!ReadUprightRegion(file, 1, rect, region) || region.Width() != 1000 || region.Height() != 700)
            return state.SkipWithError("the region did not read");
        benchmark::DoNotOptimize(region.Bits());
    }
}
BENCHMARK(BM_ReadRegion)
    ->ArgNames({"progressive", "place"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DjpegWhole(benchmark::State& state) {
    const char* file = FileOf(state);
    if (!file) return state.SkipWithError("ORLENTA_REGION_JPEG / ORLENTA_REGION_PROGRESSIVE not set");
    char* argv[] = {const_cast<char*>("djpeg"), const_cast<char*>("-outfile"), const_cast<char*>("/dev/null"),
                    const_cast<char*>(file), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("djpeg did not run");
    }
}
BENCHMARK(BM_DjpegWhole)->ArgNames({"progressive"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadWhole(benchmark::State& state) {
    const char* file = FileOf(state);
    if (!file) return state.SkipWithError("ORLENTA_REGION_JPEG / ORLENTA_REGION_PROGRESSIVE not set");
    Bitmap32 picture;
    for (auto _ : state) {
        if (!ReadJpegBitmap32(picture, file)) return state.SkipWithError("the picture did not read");
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_ReadWhole)->ArgNames({"progressive"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orlenta
