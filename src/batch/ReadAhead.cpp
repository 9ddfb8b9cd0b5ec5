#include "batch/ReadAhead.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "batch/PictSt.h"
#include "imaging/FastResampler.h"
#include "imaging/JPEG_IO.h"
#include "imaging/PictureLoader.h"
#include "util/Parallel.h"
#include "util/RowGate.h"

namespace orlenta {

namespace {

// The work picture, in one band from the top so that the fit keeps right
// behind the decoder, and from the same rows the map's fit without its
// squares (the squares of the grid that the scores will have).
void FitWorkAndMapBase(TSharpPic& picture, const RowGate& rows) {
    Bitmap32& source = *picture.SourceBitmap;
    const int width = source.Width(), height = source.Height();
    auto base = std::make_unique<MapBaseSums>();
    base->sourceWidth = width;
    base->sourceHeight = height;
    base->boxWidth = picture.WorkBitmap->Width();
    base->boxHeight = picture.WorkBitmap->Height();
    base->rows = MapSquareSpans(GridCentres(height, picture.GridStep), picture.GridStep);
    base->columns = MapSquareSpans(GridCentres(width, picture.GridStep), picture.GridStep);
    const RowSource following = [&](int y, uint32_t*) {
        rows.Require(y + 1);
        return static_cast<const uint32_t*>(source.ScanLine(y));
    };
    if (FitRowsFastWithHoles(width, height, following, *picture.WorkBitmap, base->rows, base->columns, base->sums,
                             1)) {
        if (!base->sums.Empty()) picture.MapBase = std::move(base);
        return;
    }
    rows.Require(height);
    FitPicture(source, *picture.WorkBitmap);
}

void FitBoth(TSharpPic& picture, const RowGate& rows) {
    FitWorkAndMapBase(picture, rows);
    // The thumbnail comes from the fitted work picture.
    FitPicture(*picture.WorkBitmap, *picture.ThumbBitmap);
}

// Fits and scores side by side; the first failure of either is kept.
std::exception_ptr FitAndScore(TSharpPic& picture, const RowGate& rows) {
    std::exception_ptr fitFailure, scoreFailure;
    auto fit = [&] {
        try {
            FitBoth(picture, rows);
        } catch (...) {
            fitFailure = std::current_exception();
        }
    };
    std::thread fitter;
    try {
        fitter = std::thread(fit);
    } catch (const std::system_error&) {
        fit();  // no thread to be had: the fit runs first, here
    }
    try {
        picture.ComputeScores(&rows);
    } catch (...) {
        scoreFailure = std::current_exception();
    }
    if (fitter.joinable()) fitter.join();
    return fitFailure ? fitFailure : scoreFailure;
}

// A picture that did not read whole keeps nothing of the stages that ran
// alongside the decoder: it fails as if they had never run.
void ForgetStages(TSharpPic& picture) {
    picture.SourceBitmap->SetSize(0, 0);
    picture.Cells.Clear();
    picture.RowCentres.clear();
    picture.ColumnCentres.clear();
    picture.MeanScore = 0.0;
    picture.MapBase.reset();
    // Only a change of size drops a bitmap's picture.
    picture.WorkBitmap->SetSize(0, 0);
    picture.WorkBitmap->SetSize(picture.WorkWidth, picture.WorkHeight);
    picture.ThumbBitmap->SetSize(0, 0);
    picture.ThumbBitmap->SetSize(picture.ThumbWidth, picture.ThumbHeight);
}

}  // namespace

bool ReadFitAndScore(TSharpPic& picture, const std::string& path) {
    if (AnalysisThreads() < 2 || ReferenceOnly()) return false;
    Bitmap32& source = *picture.SourceBitmap;
    std::exception_ptr failure;
    {
        JpegReadAhead read;
        if (!read.Start(source, path)) return false;
        failure = FitAndScore(picture, read.Rows());
        // A picture that did not read whole is read again the plain way,
        // which says what is wrong with it.
        if (!read.Finish()) {
            ForgetStages(picture);
            return false;
        }
    }
    picture.SourceWidth = source.Width();
    picture.SourceHeight = source.Height();
    if (failure) std::rethrow_exception(failure);
    return true;
}

}  // namespace orlenta
