#include "batch/ReadAhead.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "analysis/grid/BlurFeatures.h"
#include "batch/PictSt.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/resample/FitPicture.h"
#include "util/Parallel.h"
#include "util/RowGate.h"

namespace orlenta {

namespace {

// Smaller pictures are held whole: their memory costs little.
constexpr int64_t kBytesWorthDropping = int64_t{8} << 20;

// Whether decoded rows may go back to the system once every stage is done
// with them, rather than the whole picture being held: only when no stage
// reads the picture whole, that is when the fit resamples on the fast path
// (so the map gets its base and never reads the picture again) and the
// features take it.
bool RowsMayGo(const TSharpPic& picture, int width, int height) {
    if (int64_t{width} * height * 4 < kBytesWorthDropping) return false;
    if (!BlurFeaturesApply(width, height, kFeatureBlurRadius)) return false;
    // No fit, or one that reads its rows once, in order.
    return picture.ScoresOnly ||
           FastFitRowSpan(width, height, picture.WorkBitmap->Width(), picture.WorkBitmap->Height()) > 0;
}

// The work picture, in one band from the top so that the fit keeps right
// behind the decoder, and from the same rows the map's fit without its
// squares (the squares of the grid that the scores fill).
void FitWorkAndMapBase(TSharpPic& picture, const FollowedRows& rows) {
    Bitmap32& source = *picture.SourceBitmap;
    const RowSource following = [&](int y, uint32_t*) {
        rows.gate.Require(y + 1);
        return static_cast<const uint32_t*>(source.ScanLine(y));
    };
    const RowsDone done = [&](int firstStillRead) { rows.reader.Release(firstStillRead); };
    if (FitWithMapBase(source.Width(), source.Height(), following, picture.Grid(), *picture.WorkBitmap, 1,
                       picture.MapBase, done))
        return;
    rows.gate.Require(source.Height());
    FitPicture(source, *picture.WorkBitmap, picture.Options);
}

// The fit of the work picture and the thumbnail; its first failure is
// kept. Whichever way it ends, it reads no more rows after.
void FitBoth(TSharpPic& picture, const FollowedRows& rows, std::exception_ptr& failure) {
    try {
        FitWorkAndMapBase(picture, rows);
        // The thumbnail comes from the fitted work picture.
        FitPicture(*picture.WorkBitmap, *picture.ThumbBitmap, picture.Options);
    } catch (...) {
        failure = std::current_exception();
    }
    rows.reader.Release(RowGate::kAllRows);
}

// A picture that did not read whole keeps nothing of the stages that ran
// alongside the decoder: it fails as if they had never run.
void ForgetStages(TSharpPic& picture) {
    picture.SourceBitmap->SetSize(0, 0);
    picture.Cells.Clear();
    picture.MapShades = {};
    picture.RowCentres.clear();
    picture.ColumnCentres.clear();
    picture.MeanScore = 0.0;
    picture.MapBase.reset();
    if (picture.ScoresOnly) return;  // no picture was made
    // Only a change of size drops a bitmap's picture.
    picture.WorkBitmap->SetSize(0, 0);
    picture.WorkBitmap->SetSize(picture.WorkWidth, picture.WorkHeight);
    picture.ThumbBitmap->SetSize(0, 0);
    picture.ThumbBitmap->SetSize(picture.ThumbWidth, picture.ThumbHeight);
}

}  // namespace

bool ReadFitScoreAndSmooth(TSharpPic& picture, const std::string& path) {
    if (picture.Options.threads < 2 || picture.Options.reference) return false;
    JpegReadAhead read;
    if (!read.Open(path)) return false;
    // A picture too small for a grid is left to the stages in turn, which
    // say what is wrong with it.
    if (!GridFits(read.Width(), read.Height(), picture.GridStep)) return false;
    Bitmap32& source = *picture.SourceBitmap;
    // Sized here, so that the fit may start before the decoder; the grid is
    // made from that size, once, for the map's base and for the scores.
    source.SetSize(read.Width(), read.Height());
    picture.BuildGrid();
    bool rowsGo = RowsMayGo(picture, read.Width(), read.Height());
    RowGate& gate = read.Rows();
    const bool fits = !picture.ScoresOnly;
    // The readers are there before the decoder lets any row go.
    RowReader fitReader(rowsGo && fits ? &gate : nullptr), scoreReader(rowsGo ? &gate : nullptr);
    const FollowedRows fitRows{gate, fitReader}, scoreRows{gate, scoreReader};
    std::exception_ptr fitFailure, scoreFailure;
    std::thread fitter;
    try {
        if (fits) fitter = std::thread([&] { FitBoth(picture, fitRows, fitFailure); });
    } catch (...) {
        // No thread to be had (or no memory to start one): the fit runs
        // after the scores, on rows that must all stay.
        rowsGo = false;
        fitReader.Release(RowGate::kAllRows);
        scoreReader.Release(RowGate::kAllRows);
    }
    read.Start(source, rowsGo);
    try {
        picture.ComputeAndSmoothScores(scoreRows);
    } catch (...) {
        scoreFailure = std::current_exception();
    }
    scoreReader.Release(RowGate::kAllRows);
    if (fitter.joinable())
        fitter.join();
    else if (fits)
        FitBoth(picture, fitRows, fitFailure);
    // A picture that did not read whole is read again the plain way, which
    // says what is wrong with it.
    if (!read.Finish()) {
        ForgetStages(picture);
        return false;
    }
    picture.SourceIdentity = read.Identity();
    picture.SourceWidth = source.Width();
    picture.SourceHeight = source.Height();
    // With its base the map never reads the picture; and once rows have
    // gone nothing may.
    if (rowsGo || picture.MapBase || !fits) source.SetSize(0, 0);
    if (fitFailure) std::rethrow_exception(fitFailure);
    if (scoreFailure) std::rethrow_exception(scoreFailure);
    return true;
}

}  // namespace orlenta
