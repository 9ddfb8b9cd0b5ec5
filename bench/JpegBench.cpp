// Decoding a 24-megapixel camera-sized JPEG, at full and reduced sizes.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JPEG_IO.h"

namespace orlenta {
namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Photo-like content, so that the entropy decoder has the work of a real
// photo: smooth gradients, hard edges and sensor-like grain.
Dib PhotoLikePicture() {
    Dib dib(kWidth, kHeight, PixelFormat::Bits24);
    uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = dib.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const bool edge = (x / 150 + y / 150) % 3 == 0;
            const int base = edge ? 60 : 150;
            row[3 * x] = static_cast<uint8_t>(base + 60 * x / kWidth + grain);
            row[3 * x + 1] = static_cast<uint8_t>(base + 50 * y / kHeight + grain);
            row[3 * x + 2] = static_cast<uint8_t>(base + 40 * (x + y) / (kWidth + kHeight) + grain);
        }
    }
    return dib;
}

// Made once, on first use, and removed at exit.
const std::string& BigJpeg() {
    static const QTemporaryDir folder;
    static const std::string name = [] {
        const std::string path = folder.filePath("big.jpg").toStdString();
        Dib picture = PhotoLikePicture();
        WriteJpegBitmap(picture, path, 90);
        return path;
    }();
    return name;
}

void BM_ReadJpeg(benchmark::State& state) {
    const std::string& file = BigJpeg();
    const auto scale = static_cast<uint8_t>(state.range(0));
    Dib dib;
    for (auto _ : state) {
        if (!ReadJpegBitmap(&dib, file, true, scale) || dib.Width() != (kWidth + (1 << scale) - 1) >> scale) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(dib.PixelMemory());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.SetLabel(std::to_string(dib.Width()) + " x " + std::to_string(dib.Height()));
}
// Argument: the scale (0 full size, 1 half, 2 quarter, 3 eighth). Pixels are
// counted at the file's size for every scale.
BENCHMARK(BM_ReadJpeg)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orlenta
