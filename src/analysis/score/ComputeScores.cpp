// The analysis proper of one picture: features at every grid centre, a score
// per cell and the mean score.
#include <string>
#include <utility>

#include "analysis/grid/BlurFeatures.h"
#include "analysis/score/OrderedSum.h"
#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"
#include "analysis/smooth/SmoothScores.h"
#include "batch/PictSt.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/pixels/UQPixels.h"
#include "util/Errors.h"
#include "util/Parallel.h"
#include "util/RowGate.h"

namespace orlenta {

namespace {

constexpr int kBlurPasses = 3;

// The blur copy lives only while the scores are computed, whichever way the
// computation ends. The accessor goes first: it points into the copy.
class BlurCopyRelease {
public:
    explicit BlurCopyRelease(TSharpPic& picture) : picture_(picture) {}
    ~BlurCopyRelease() {
        picture_.BlurPixels.reset();
        picture_.BlurBitmap.reset();
    }
    BlurCopyRelease(const BlurCopyRelease&) = delete;
    BlurCopyRelease& operator=(const BlurCopyRelease&) = delete;

private:
    TSharpPic& picture_;
};

// The source colour and the score of every cell of rows First .. Last - 1.
void ScoreRows(TSharpPic& picture, int first, int last) {
    const FastCellFormula& formula = FastCellFormula::Instance();
    const int columns = static_cast<int>(picture.ColumnCentres.size());
    for (int k = first; k < last; ++k) {
        const uint32_t* line = picture.SourceBitmap->ScanLine(picture.RowCentres[k]);
        CellSample* row = picture.Cells[k];
        for (int i = 0; i < columns; ++i) {
            const uint32_t source = line[picture.ColumnCentres[i]];
            CellSample& cell = row[i];
            cell.R = static_cast<uint8_t>(source >> 16);
            cell.G = static_cast<uint8_t>(source >> 8);
            cell.B = static_cast<uint8_t>(source);
        }
        formula.ScoreCells(row, columns);
    }
}

// The sum of the cell scores, each addition in extended precision and
// stored back as a double, as the mean has always been formed.
double ScoreCells(TSharpPic& picture) {
    double sum = 0.0;
    const int rows = static_cast<int>(picture.RowCentres.size());
    const int columns = static_cast<int>(picture.ColumnCentres.size());
    for (int k = 0; k < rows; ++k) {
        const int y = picture.RowCentres[k];
        CellSample* row = picture.Cells[k];
        for (int i = 0; i < columns; ++i) {
            const uint32_t source = picture.SourceBitmap->Pixel(picture.ColumnCentres[i], y);
            CellSample& cell = row[i];
            cell.R = static_cast<uint8_t>(source >> 16);
            cell.G = static_cast<uint8_t>(source >> 8);
            cell.B = static_cast<uint8_t>(source);
            cell.Score = CellScore(cell);
            sum = AddToScoreSum(sum, cell.Score);
        }
    }
    return sum;
}

// The reference: three whole-picture blurs of a 24-bit copy, each sampled
// at the grid centres.
void BlurAndSample(TSharpPic& picture) {
    BlurCopyRelease release(picture);
    picture.BlurBitmap = std::make_unique<Dib>();
    picture.BlurBitmap->AssignFrom(*picture.SourceBitmap);
    picture.BlurBitmap->SetPixelFormat(PixelFormat::Bits24);
    // Attached once: the blur rewrites the copy's pixels where they are.
    picture.BlurPixels = std::make_unique<TQuickPixels>();
    picture.BlurPixels->Attach(*picture.BlurBitmap);
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        GBlur(*picture.BlurBitmap, kFeatureBlurRadius);
        picture.SampleBlurPass(pass);
    }
}

}  // namespace

void TSharpPic::ComputeScores(const FollowedRows* sourceRows, int smoothPasses) {
    BuildGrid();
    double sum = 0.0;
    // The reference path smooths the grid whole, after the mean.
    const bool reference = ReferenceOnly();
    if (reference) {
        if (sourceRows) sourceRows->gate.Require(SourceBitmap->Height());
        BlurAndSample(*this);
        sum = ScoreCells(*this);
    } else {
        // Each band is scored as soon as its features are in, while its
        // cells are still in the cache, summed when its turn comes, and
        // smoothed right behind the sum.
        InnerShades shades;
        SmoothInOrder smoothing(Cells, smoothPasses, shades);
        OrderedSum ordered(Cells, [&smoothing](int row) { smoothing.RowScored(row); });
        const auto score = [&](int first, int last) {
            ScoreRows(*this, first, last);
            ordered.RowsScored(first, last);
        };
        if (!SampleBlurFeatures(*SourceBitmap, kFeatureBlurRadius, RowCentres, ColumnCentres, Cells, AnalysisThreads(),
                                sourceRows, score)) {
            if (sourceRows) sourceRows->gate.Require(SourceBitmap->Height());
            BlurAndSample(*this);
            ParallelRanges(static_cast<int>(RowCentres.size()), AnalysisThreads(), 16, score);
        }
        sum = ordered.Total();
        smoothing.Finish();
        MapShades = std::move(shades);
    }

    MeanScore = 0.0;
    const size_t rows = RowCentres.size();
    const size_t columns = ColumnCentres.size();
    // 0/0 has no value; a grid without cells means the picture was 3 to 5
    // pixels across, and MeanScore keeps its 0.
    if (rows == 0 || columns == 0)
        throw FloatError("The picture is too small to analyse: it needs at least " +
                         std::to_string(2 * GridStep) + " x " + std::to_string(2 * GridStep) +
                         " pixels");
    MeanScore = static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(rows) /
                                    static_cast<long double>(columns));
    if (reference) SmoothScores(smoothPasses);
}

}  // namespace orlenta
