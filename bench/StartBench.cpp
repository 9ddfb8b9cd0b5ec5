// Each stage of the analysis of one 24-megapixel photograph (6000 x 4000),
// and the whole of Start, so that the slow stage stands out.
//
// ORLENTA_BENCH_PICTURE=<path>: analyse that JPEG instead; when the file does
// not exist yet, the generated picture is written there and kept (to measure
// orlenta-score on the same file).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "batch/PictSt.h"
#include "batch/TempFolder.h"
#include "imaging/load/PictureLoader.h"
#include "imaging/resample/FastResampler.h"
#include "util/Parallel.h"
#include "util/func.h"

namespace orlenta {
namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

uint8_t Byte(double value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Smooth sky and ground gradients, a sharp textured band (foliage-like
// detail), soft out-of-focus discs and sensor grain: the mix of sharp and
// soft regions a real photograph gives the map.
Bitmap32 PhotoLikePicture() {
    Bitmap32 picture(kWidth, kHeight);
    uint32_t noise = 7;
    for (int y = 0; y < kHeight; ++y) {
        uint32_t* row = picture.ScanLine(y);
        const double v = double(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double grain = double(noise >> 27) - 16.0;
            const double u = double(x) / kWidth;
            double r = 90 + 100 * v, g = 140 + 60 * u, b = 220 - 120 * v;
            if (v > 0.45 && v < 0.7) {  // sharp detail
                const double leaf = std::sin(x * 0.9) * std::cos(y * 1.3) * 70;
                r = 60 + leaf, g = 110 + leaf, b = 40 + leaf / 2;
            }
            const double dx = std::fmod(x, 900.0) - 450, dy = std::fmod(y, 900.0) - 450;
            if (v > 0.7 && dx * dx + dy * dy < 300.0 * 300.0) r += 60, g += 40;  // soft discs
            row[x] = 0xFF000000u | Byte(r + grain) << 16 | Byte(g + grain) << 8 | Byte(b + grain);
        }
    }
    return picture;
}

bool FileExists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// Made once, on first use.
const std::string& BigJpeg() {
    static const std::string path = [] {
        const char* chosen = std::getenv("ORLENTA_BENCH_PICTURE");
        const std::string target = chosen && *chosen ? chosen : TempFolderPath() + "/big.jpg";
        if (!FileExists(target)) WriteJpegFile(target, PhotoLikePicture(), 90);
        return target;
    }();
    return path;
}

// One picture taken through the pipeline up to each stage, for the stage
// benchmarks to start from.
struct Stages {
    Bitmap32 source;
    Bitmap32 work;
    TSharpPic scored;  // SourceBitmap, the grid and the raw scores
};

// ORLENTA_THREADS and ORLENTA_REFERENCE, as the programs take them.
const AnalysisOptions& Options() {
    static const AnalysisOptions options = AnalysisOptions::FromEnvironment();
    return options;
}

Stages& Prepared() {
    static Stages stages;
    static const bool ready = [] {
        ReadPictureFile(BigJpeg(), stages.source);
        stages.work.SetSize(1200, 900);
        FitPicture(stages.source, stages.work);
        stages.scored.Options = Options();
        stages.scored.SourceBitmap = std::make_unique<Bitmap32>(stages.source);
        stages.scored.WorkWidth = 1200;
        stages.scored.WorkHeight = 900;
        stages.scored.ComputeScores();
        return true;
    }();
    (void)ready;
    return stages;
}

void BM_Decode(benchmark::State& state) {
    const std::string& file = BigJpeg();
    Bitmap32 picture;
    for (auto _ : state) {
        ReadPictureFile(file, picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the box side, 1200 x 900 for the work picture or 96 x 96 for the
// thumbnail (from the fitted work picture, as Start does).
void BM_Fit(benchmark::State& state) {
    Stages& stages = Prepared();
    const bool thumb = state.range(0) == 96;
    Bitmap32& from = thumb ? stages.work : stages.source;
    Bitmap32 target;
    for (auto _ : state) {
        state.PauseTiming();
        target.SetSize(thumb ? 96 : 1200, thumb ? 96 : 900);
        state.ResumeTiming();
        FitPicture(from, target);
    }
    state.SetLabel(std::to_string(target.Width()) + " x " + std::to_string(target.Height()));
}
BENCHMARK(BM_Fit)->Arg(1200)->Arg(96)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeScores(benchmark::State& state) {
    TSharpPic pic;
    pic.Options = Options();
    pic.SourceBitmap = std::make_unique<Bitmap32>(Prepared().source);
    for (auto _ : state) pic.ComputeScores();
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_ComputeScores)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmoothScores(benchmark::State& state) {
    TSharpPic& pic = Prepared().scored;
    const CellGrid raw = pic.Cells;
    for (auto _ : state) {
        state.PauseTiming();
        pic.Cells = raw;
        state.ResumeTiming();
        pic.SmoothScores(3);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(raw.Count()));
}
BENCHMARK(BM_SmoothScores)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawMap(benchmark::State& state) {
    TSharpPic& pic = Prepared().scored;
    for (auto _ : state) {
        state.PauseTiming();
        pic.MapBitmap->SetSize(1200, 900);
        state.ResumeTiming();
        pic.DrawMap();
    }
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work picture fitted together with the map's fit without its squares
// (as Start does while the picture is read), then the map from that base.
std::unique_ptr<MapBaseSums> MapBaseOf(const TSharpPic& pic) {
    const Bitmap32& source = *pic.SourceBitmap;
    std::unique_ptr<MapBaseSums> base;
    Bitmap32 work(1200, 900);
    FitWithMapBase(
        source.Width(), source.Height(), [&](int y, uint32_t*) { return source.ScanLine(y); }, pic.Grid(), work,
        Options().threads, base);
    return base;
}

void BM_FitWorkWithMapBase(benchmark::State& state) {
    TSharpPic& pic = Prepared().scored;
    for (auto _ : state) benchmark::DoNotOptimize(MapBaseOf(pic));
}
BENCHMARK(BM_FitWorkWithMapBase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawMapOnBase(benchmark::State& state) {
    TSharpPic& pic = Prepared().scored;
    for (auto _ : state) {
        state.PauseTiming();
        pic.MapBitmap->SetSize(1200, 900);
        pic.MapBase = MapBaseOf(pic);
        state.ResumeTiming();
        pic.DrawMap();
    }
}
BENCHMARK(BM_DrawMapOnBase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawBadge(benchmark::State& state) {
    TSharpPic& pic = Prepared().scored;
    for (auto _ : state) {
        state.PauseTiming();
        pic.ThumbBitmap->SetSize(96, 64);
        state.ResumeTiming();
        pic.DrawBadge(pic.MeanScore);
    }
}
BENCHMARK(BM_DrawBadge)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The work picture and the map written as the two temporary JPEGs.
void BM_TemporaryFiles(benchmark::State& state) {
    const Bitmap32& work = Prepared().work;
    const std::string pattern = TempFolderPath() + "/Sharp.tmp";
    for (auto _ : state) {
        const std::string workFile = UniqueFileName(pattern);
        WriteJpegFile(workFile, work, 55, CreateMode::Exclusive);
        const std::string mapFile = UniqueFileName(pattern);
        WriteJpegFile(mapFile, work, 55, CreateMode::Exclusive);
        state.PauseTiming();
        ::unlink(workFile.c_str());
        ::unlink(mapFile.c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemporaryFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: everything the window shows; 1: the scores alone, as the scoring
// tool analyses a picture unless it exports PNGs.
void BM_StartWhole(benchmark::State& state) {
    const std::string& file = BigJpeg();
    for (auto _ : state) {
        TSharpPic pic;
        pic.Options = Options();
        pic.FileName = QString::fromStdString(file);
        pic.ThumbWidth = pic.ThumbHeight = 96;
        pic.WorkWidth = 1200;
        pic.WorkHeight = 900;
        pic.ScoresOnly = state.range(0) != 0;
        pic.State.Set(kStateWait);
        pic.Start();
        pic.Compact();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_StartWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orlenta
