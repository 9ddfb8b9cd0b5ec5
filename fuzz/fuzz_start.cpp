// Start, the whole analysis of one picture as the programs run it, on
// hostile files: the fast stages with two and more threads (a JPEG then read
// ahead on a thread of its own) against the plain reference on one thread.
// Both must agree bit for bit: the same refusal, or the same cells, mean,
// shades, map, work picture and thumbnail.
// The first byte picks the file's extension as in the loader's target (its
// seeds serve here too), the number of threads and whether only the scores
// are made; the rest is the file.
#include <QImageReader>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "LoaderExtensions.h"
#include "batch/PictSt.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/Parallel.h"

namespace {

using namespace orlenta;
using orlenta::fuzz::kLoaderExtensionCount;
using orlenta::fuzz::kLoaderExtensions;

// Pictures above this many pixels are legitimate but slow to analyse twice;
// the small ones reach the same code.
constexpr int64_t kMaxFuzzedPixels = 300'000;
constexpr int kFuzzAllocationLimitMb = 64;

struct Outcome {
    std::optional<std::string> failure;  // the message when Start raised
    std::unique_ptr<TSharpPic> pic;
};

Outcome Analyse(const std::string& path, int threads, bool reference, bool scoresOnly) {
    Outcome outcome;
    outcome.pic = std::make_unique<TSharpPic>();
    TSharpPic& pic = *outcome.pic;
    pic.Options.threads = threads;
    pic.Options.reference = reference;
    pic.FileName = QString::fromStdString(path);
    pic.ThumbWidth = pic.ThumbHeight = 96;
    pic.WorkWidth = 120;  // a small work box: the fit still shrinks most inputs
    pic.WorkHeight = 90;
    pic.ScoresOnly = scoresOnly;
    try {
        pic.Start();
    } catch (const std::exception& e) {
        outcome.failure = e.what();
    }
    return outcome;
}

bool SamePixels(const Bitmap32& a, const Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const size_t count = static_cast<size_t>(a.Width()) * a.Height();
    return count == 0 || std::memcmp(a.Bits(), b.Bits(), count * 4) == 0;
}

bool SameCells(const CellGrid& a, const CellGrid& b) {
    if (a.Rows() != b.Rows() || a.Columns() != b.Columns()) return false;
    for (size_t i = 0; i < a.Count(); ++i) {
        const CellSample &x = a.begin()[i], &y = b.begin()[i];
        if (std::memcmp(x.dRGB, y.dRGB, 9) != 0 || x.B != y.B || x.G != y.G || x.R != y.R) return false;
        const double sx = x.Score, sy = y.Score;
        if (std::memcmp(&sx, &sy, sizeof sx) != 0) return false;
    }
    return true;
}

// The shades of the smoothed cells, made anew: one path may have left them
// with the smoothing and the other not (the map and the tool's counts then
// make them the same way).
InnerShades ShadesOf(const TSharpPic& pic) { return InnerShadesOf(pic.Cells, 1); }

bool SameShades(const TSharpPic& a, const TSharpPic& b) {
    if (a.MapShades.Cover(a.Cells) && b.MapShades.Cover(b.Cells)) {
        const auto &x = a.MapShades.shades, &y = b.MapShades.shades;
        if (x.size() != y.size() || (x.size() > 0 && std::memcmp(x.data(), y.data(), x.size()) != 0)) return false;
    }
    const InnerShades x = ShadesOf(a), y = ShadesOf(b);
    return x.shades.size() == y.shades.size() &&
           (x.shades.empty() || std::memcmp(x.shades.data(), y.shades.data(), x.shades.size()) == 0);
}

void Compare(const Outcome& fast, const Outcome& plain) {
    if (fast.failure != plain.failure) std::abort();
    if (plain.failure) return;
    const TSharpPic &f = *fast.pic, &p = *plain.pic;
    if (f.State.Get() != p.State.Get()) std::abort();
    if (std::memcmp(&f.MeanScore, &p.MeanScore, sizeof f.MeanScore) != 0) std::abort();
    if (f.SourceWidth != p.SourceWidth || f.SourceHeight != p.SourceHeight) std::abort();
    if (!SameCells(f.Cells, p.Cells)) std::abort();
    if (!SameShades(f, p)) std::abort();
    if (!SamePixels(*f.MapBitmap, *p.MapBitmap)) std::abort();
    if (!SamePixels(*f.WorkBitmap, *p.WorkBitmap)) std::abort();
    if (!SamePixels(*f.ThumbBitmap, *p.ThumbBitmap)) std::abort();
}

// The pixels a file holds. Qt's reader states them for most files without
// decoding; a file it cannot read (a few bytes that one of the program's own
// decoders takes for a picture tens of thousands of pixels wide) is decoded
// once to learn them.
int64_t PixelsIn(const std::string& path) {
    const QSize stated = QImageReader(QString::fromStdString(path)).size();
    if (stated.isValid()) return int64_t{stated.width()} * stated.height();
    Bitmap32 picture;
    std::string failure;
    LoadPicture32(path, picture, failure);
    return failure.empty() ? int64_t{picture.Width()} * picture.Height() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    orlenta::fuzz::LoadProgramParts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string extension(kLoaderExtensions[data[0] % kLoaderExtensionCount]);
    const int threads = 2 + (data[0] / kLoaderExtensionCount) % 3;
    const bool scoresOnly = (data[0] / (3 * kLoaderExtensionCount)) % 2 == 1;
    orlenta::fuzz::ScratchFile file("picture." + extension);
    const std::string& path = file.Write(data + 1, size - 1);
    QImageReader::setAllocationLimit(kFuzzAllocationLimitMb);
    if (PixelsIn(path) > kMaxFuzzedPixels) return -1;
    const Outcome plain = Analyse(path, 1, true, scoresOnly);
    const Outcome fast = Analyse(path, threads, false, scoresOnly);
    Compare(fast, plain);
    return 0;
}
