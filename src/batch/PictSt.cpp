// The picture record's life: construction, the analysis pipeline of Start,
// the stages it sequences, Compact and destruction.
#include "batch/PictSt.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>

#include <cerrno>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "analysis/map/DrawMap.h"
#include "analysis/score/ComputeScores.h"
#include "analysis/smooth/SmoothScores.h"
#include "analysis/table/ExportStat.h"
#include "batch/PictureErrors.h"
#include "batch/ReadAhead.h"
#include "batch/TempFolder.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/load/ExifOrientation.h"
#include "imaging/load/PictureLoader.h"
#include "imaging/pixels/UQPixels.h"  // the owned pixel accessor must be complete here
#include "util/Errors.h"
#include "util/Log.h"
#include "util/Parallel.h"
#include "util/func.h"

namespace orlenta {

namespace {

constexpr int kTempJpegQuality = 55;
constexpr int kCompactSide = 64;

template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

std::string DisplayName(const TSharpPic& pic) {
    if (pic.FileName.isEmpty()) return "(no file name)";
    return pic.FileName.toStdString();
}

std::string SystemPath(const TSharpPic& pic) {
    if (!pic.SystemFileName.empty()) return pic.SystemFileName;
    return QFile::encodeName(pic.FileName).toStdString();
}

void SizeBoxes(TSharpPic& pic) {
    pic.ThumbBitmap->SetSize(pic.ThumbWidth, pic.ThumbHeight);
    pic.WorkBitmap->SetSize(pic.WorkWidth, pic.WorkHeight);
    pic.MapBitmap->SetSize(pic.WorkWidth, pic.WorkHeight);
}

// Fitting an empty picture would only fail with a division by zero, which
// tells the photographer nothing; say what is wrong with the file instead.
// A picture that loaded only in part is refused too: its score would rate
// the grey filler, not the photograph.
void LoadSource(TSharpPic& pic) {
    std::string failure;
    ReadPictureFile(SystemPath(pic), *pic.SourceBitmap, failure, &pic.SourceIdentity);
    if (failure.empty() && pic.SourceBitmap->Empty()) failure = "this is not a picture this program can read";
    if (!failure.empty()) throw Error(failure);
    pic.SourceWidth = pic.SourceBitmap->Width();
    pic.SourceHeight = pic.SourceBitmap->Height();
}

// A name for a temporary file, taken: the file is made, empty, only where
// none is (never through a link), under a lock that keeps another thread's
// picture from drawing the same free name before this file exists.
std::string TakeTemporaryName() {
    static std::mutex namingLock;
    std::lock_guard lock(namingLock);
    std::string name = UniqueFileName(TempFolderPath() + "/Sharp.tmp");
    const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) throw JpegWriteError(name, std::system_category().message(errno));
    ::close(file);
    return name;
}

// One temporary JPEG, written into a name taken just before (the private
// folder lets no one else put a link there in between).
void WriteTemporaryJpeg(const Bitmap32& bitmap, std::string& fileName) {
    fileName = TakeTemporaryName();
    WriteJpegFile(fileName, bitmap, kTempJpegQuality, CreateMode::Replace);
}

// The work picture's and the map's files, side by side where the analysis
// may use more than one thread (a name is taken one at a time, the encoding
// is what takes long).
void WriteTemporaryJpegs(TSharpPic& pic) {
    const std::pair<const Bitmap32*, std::string*> files[] = {{pic.WorkBitmap.get(), &pic.WorkFile},
                                                              {pic.MapBitmap.get(), &pic.MapFile}};
    ParallelRanges(2, pic.Options.threads, 1, [&](int first, int last) {
        for (int i = first; i < last; ++i) WriteTemporaryJpeg(*files[i].first, *files[i].second);
    });
}

void DeleteQuietly(const std::string& fileName) {
    if (!fileName.empty()) ::unlink(fileName.c_str());
}

// The stages one after another, when the picture could not be read ahead:
// the grid is made inside ComputeScores, the map's base (when the fast way
// wants one) by DrawMap.
void ReadFitScoreAndSmoothInTurn(TSharpPic& pic) {
    LoadSource(pic);
    if (StopRequested) return;
    if (!pic.ScoresOnly) {
        FitPicture(*pic.SourceBitmap, *pic.WorkBitmap, pic.Options);
        if (StopRequested) return;
        // The thumbnail comes from the fitted work picture, the scores from
        // the full-size source.
        FitPicture(*pic.WorkBitmap, *pic.ThumbBitmap, pic.Options);
    }
    pic.ComputeScores();
    if (StopRequested) return;
    pic.SmoothScores(pic.SmoothPasses);
}

void ReadOrientation(TSharpPic& pic) {
    const OrientationRead read = ReadExifOrientation(SystemPath(pic));
    pic.Orientation = read.orientation;
    pic.OrientationWarning = read.warning;
    if (!read.warning.empty()) WriteLog(DisplayName(pic) + ": " + read.warning, 1);
}

// The pictures made from the stored pixels, turned as the camera was held;
// the thumbnail before its badge, so that the badge reads upright.
void TurnPicturesUpright(TSharpPic& pic) {
    for (Bitmap32* bitmap : {pic.WorkBitmap.get(), pic.MapBitmap.get(), pic.ThumbBitmap.get()})
        TurnUpright(*bitmap, pic.Orientation);
}

// The green share from the map's own shades where the smoothing left them
// (a count of bytes), otherwise from the scores.
double ShareOfGreen(const TSharpPic& pic) {
    if (!pic.MapShades.Cover(pic.Cells)) return GreenShare(pic.Cells);
    return static_cast<double>(CountShades(pic.MapShades).green) / static_cast<double>(pic.MapShades.shades.size());
}

// The two numbers beside the mean, from the smoothed scores: one more pass
// over the cells, a few milliseconds for 24 megapixels.
void FindSharpSpot(TSharpPic& pic) {
    pic.Sharpest = FindSharpSpot(pic.Cells, pic.Options.threads);
    pic.SharpShare = ShareOfGreen(pic);
    if (!pic.Sharpest.found) return;
    const int half = pic.GridStep / 2;
    const int x = pic.ColumnCentres[static_cast<size_t>(pic.Sharpest.column)] - half;
    const int y = pic.RowCentres[static_cast<size_t>(pic.Sharpest.row)] - half;
    const int side = pic.Sharpest.side * pic.GridStep;
    const PixelRect stored{x, y, std::min(side, pic.SourceWidth - x), std::min(side, pic.SourceHeight - y)};
    pic.SharpestRect = UprightRect(stored, pic.Orientation, pic.SourceWidth, pic.SourceHeight);
}

// The map's colours at 100 % for the loupe, from the shades the map was
// drawn with (made here when the plain map did without them). Only the
// loupe misses them when memory is short.
void KeepFullSizeMap(TSharpPic& pic) {
    try {
        if (!pic.MapShades.Cover(pic.Cells)) pic.MapShades = InnerShadesOf(pic.Cells, pic.Options.threads);
        pic.FullMap = std::make_shared<const FullSizeMap>(pic.Grid(), pic.MapShades, pic.SourceWidth, pic.SourceHeight,
                                                          pic.Orientation);
    } catch (const std::bad_alloc&) {
        pic.FullMap.reset();
    }
}

// What the window shows of the results; false when stopped on the way.
bool DrawAndStore(TSharpPic& pic) {
    pic.DrawMap();
    if (StopRequested) return false;
    KeepFullSizeMap(pic);
    TurnPicturesUpright(pic);
    pic.DrawBadge(pic.MeanScore);
    if (StopRequested) return false;
    WriteTemporaryJpegs(pic);
    return true;
}

// The stages after the state has become "Working". Giving up means
// returning early; SourceBitmap goes on every way out.
void RunStages(TSharpPic& pic, const std::function<void()>& firstStageDone) {
    ReadOrientation(pic);
    // The work box holds the picture upright: a picture stored on its side
    // is fitted into the box turned likewise, then turned upright with it.
    const bool onItsSide = SwapsSides(pic.Orientation);
    if (onItsSide) std::swap(pic.WorkWidth, pic.WorkHeight);
    ScopeExit uprightBox([&pic, onItsSide] {
        if (onItsSide) std::swap(pic.WorkWidth, pic.WorkHeight);
    });
    if (!pic.ScoresOnly) SizeBoxes(pic);
    pic.SourceBitmap = std::make_unique<Bitmap32>();
    ScopeExit freeSource([&pic] {
        pic.SourceBitmap.reset();
        pic.MapBase.reset();
    });
    if (StopRequested) return;
    // Read ahead, the grid is made as soon as the picture's size is known,
    // and the fit, the scores and their smoothing follow the decoder.
    if (!ReadFitScoreAndSmooth(pic, SystemPath(pic))) ReadFitScoreAndSmoothInTurn(pic);
    if (StopRequested) return;
    FindSharpSpot(pic);
    // The first stage is over once the full-size pixels are gone: at once
    // when the picture was read ahead, after the map otherwise (the map is
    // drawn from them).
    const bool pixelsGone = pic.SourceBitmap->Empty();
    if (pixelsGone && firstStageDone) firstStageDone();
    const bool stored = pic.ScoresOnly || DrawAndStore(pic);
    pic.SourceBitmap.reset();
    if (!pixelsGone && firstStageDone) firstStageDone();
    if (stored) pic.State.Set(kStateFinish);
}

}  // namespace

TSharpPic::TSharpPic()
    : WorkBitmap(std::make_unique<Bitmap32>(20, 20)), MapBitmap(std::make_unique<Bitmap32>(20, 20)),
      ThumbBitmap(std::make_unique<Bitmap32>(96, 96)) {}

TSharpPic::~TSharpPic() {
    DeleteQuietly(WorkFile);
    DeleteQuietly(MapFile);
}

void TSharpPic::Start(const std::function<void()>& firstStageDone) {
    std::lock_guard hold(Lock);
    if (StopRequested) return;
    State.Set(kStateWorking);
    // A failure keeps its class but names the picture: the worker reports
    // it far from here, among many pictures.
    try {
        RunStages(*this, firstStageDone);
    } catch (const Error& e) {
        RethrowNamed(e, DisplayName(*this));
    } catch (const std::bad_alloc&) {
        throw MemoryError(DisplayName(*this) + ": there is not enough memory to analyse this picture");
    }
}

void TSharpPic::BuildGrid() {
    if (!SourceBitmap) throw AssertionError("There is no picture to analyse");
    // What was made from an earlier grid goes with it.
    MapShades = {};
    MapBase.reset();
    orlenta::BuildGrid(SourceBitmap->Width(), SourceBitmap->Height(), GridStep, RowCentres, ColumnCentres, Cells);
}

void TSharpPic::SampleBlurPass(int pass) {
    if (!BlurPixels || !SourceBitmap) throw AssertionError("The blur copy is not ready for sampling");
    orlenta::SampleBlurPass(BlurBitmap.get(), *BlurPixels, *SourceBitmap, RowCentres, ColumnCentres, Cells, pass);
}

void TSharpPic::ComputeScores() {
    BuildGrid();
    MeanScore = 0.0;
    MeanScore = orlenta::ComputeScores(*SourceBitmap, Grid(), Cells, Options);
}

void TSharpPic::ComputeAndSmoothScores(const FollowedRows& sourceRows) {
    if (!SourceBitmap || Cells.Rows() != static_cast<int>(RowCentres.size()) ||
        Cells.Columns() != static_cast<int>(ColumnCentres.size()))
        throw AssertionError("The grid must be built before the scores");
    MeanScore = 0.0;
    MeanScore =
        orlenta::ComputeAndSmoothScores(*SourceBitmap, Grid(), Cells, SmoothPasses, MapShades, Options, sourceRows);
}

void TSharpPic::SmoothScores(int passes) { orlenta::SmoothScores(Cells, passes, MapShades, Options.reference); }

void TSharpPic::DrawMap() {
    if (!MapBitmap) throw AssertionError("There is no bitmap to draw the map into");
    orlenta::DrawMap(SourceBitmap.get(), std::move(MapBase), Grid(), Cells, MapShades, *MapBitmap, Options);
}

void TSharpPic::DrawBadge(double mean) {
    if (!ThumbBitmap) throw AssertionError("There is no thumbnail to draw the score on");
    orlenta::DrawBadge(*ThumbBitmap, mean);
}

void ExportStat(TSharpPic& picture, const std::string& tableName) {
    ExportStat(picture.FileName, picture.Cells, tableName);
}

void TSharpPic::Compact() {
    Cells.Clear();
    MapShades = {};
    SourceBitmap.reset();
    MapBase.reset();
    // The temporary files hold these pictures from now on. Compacting gives
    // memory back and must not fail for want of it: without room even for
    // the small stand-ins, the bitmaps stay empty.
    for (Bitmap32* bitmap : {MapBitmap.get(), WorkBitmap.get()}) {
        try {
            bitmap->SetSize(kCompactSide, kCompactSide);
        } catch (const std::bad_alloc&) {
            bitmap->SetSize(0, 0);
        }
    }
}

}  // namespace orlenta
