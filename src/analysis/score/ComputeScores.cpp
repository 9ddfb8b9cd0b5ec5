#include "analysis/score/ComputeScores.h"

#include <memory>
#include <string>
#include <utility>

#include "analysis/grid/BlurFeatures.h"
#include "analysis/grid/Grid.h"
#include "analysis/score/OrderedSum.h"
#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"
#include "analysis/smooth/SmoothScores.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/pixels/UQPixels.h"
#include "util/Errors.h"
#include "util/Parallel.h"
#include "util/RowGate.h"

namespace orlenta {

namespace {

constexpr int kBlurPasses = 3;

// What the stages of the scores read and write.
struct Scoring {
    const Bitmap32& source;
    const std::vector<int32_t>& rowCentres;
    const std::vector<int32_t>& columnCentres;
    CellGrid& cells;
};

// The source colour and the score of every cell of rows First .. Last - 1.
void ScoreRows(const Scoring& s, int first, int last) {
    const FastCellFormula& formula = FastCellFormula::Instance();
    const int columns = static_cast<int>(s.columnCentres.size());
    for (int k = first; k < last; ++k) {
        const uint32_t* line = s.source.ScanLine(s.rowCentres[k]);
        CellSample* row = s.cells[k];
        for (int i = 0; i < columns; ++i) {
            const uint32_t source = line[s.columnCentres[i]];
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
double ScoreCells(const Scoring& s) {
    double sum = 0.0;
    const int rows = static_cast<int>(s.rowCentres.size());
    const int columns = static_cast<int>(s.columnCentres.size());
    for (int k = 0; k < rows; ++k) {
        const int y = s.rowCentres[k];
        CellSample* row = s.cells[k];
        for (int i = 0; i < columns; ++i) {
            const uint32_t source = s.source.Pixel(s.columnCentres[i], y);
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
// at the grid centres. The copy lives only while it is sampled; the
// accessor goes first, it points into the copy.
void BlurAndSample(const Scoring& s) {
    Dib blurred;
    blurred.AssignFrom(s.source);
    blurred.SetPixelFormat(PixelFormat::Bits24);
    // Attached once: the blur rewrites the copy's pixels where they are.
    const auto pixels = std::make_unique<TQuickPixels>();
    pixels->Attach(blurred);
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        GBlur(blurred, kFeatureBlurRadius);
        SampleBlurPass(&blurred, *pixels, s.source, s.rowCentres, s.columnCentres, s.cells, pass);
    }
}

}  // namespace

double ComputeScores(const Bitmap32& source, const std::vector<int32_t>& rowCentres,
                     const std::vector<int32_t>& columnCentres, int step, CellGrid& cells, int smoothPasses,
                     InnerShades& shades, const AnalysisOptions& options, const FollowedRows* sourceRows) {
    const Scoring scoring{source, rowCentres, columnCentres, cells};
    double sum = 0.0;
    // The reference path smooths the grid whole, after the mean.
    const bool reference = options.reference;
    if (reference) {
        if (sourceRows) sourceRows->gate.Require(source.Height());
        BlurAndSample(scoring);
        sum = ScoreCells(scoring);
    } else {
        // Each band is scored as soon as its features are in, while its
        // cells are still in the cache, summed when its turn comes, and
        // smoothed right behind the sum.
        InnerShades made;
        SmoothInOrder smoothing(cells, smoothPasses, made);
        OrderedSum ordered(cells, [&smoothing](int row) { smoothing.RowScored(row); });
        const auto score = [&](int first, int last) {
            ScoreRows(scoring, first, last);
            ordered.RowsScored(first, last);
        };
        if (!SampleBlurFeatures(source, kFeatureBlurRadius, rowCentres, columnCentres, cells, options.threads,
                                sourceRows, score)) {
            if (sourceRows) sourceRows->gate.Require(source.Height());
            BlurAndSample(scoring);
            ParallelRanges(static_cast<int>(rowCentres.size()), options.threads, 16, score);
        }
        sum = ordered.Total();
        smoothing.Finish();
        shades = std::move(made);
    }

    const size_t rows = rowCentres.size();
    const size_t columns = columnCentres.size();
    // 0/0 has no value; a grid without cells means the picture was 3 to 5
    // pixels across.
    if (rows == 0 || columns == 0)
        throw FloatError("The picture is too small to analyse: it needs at least " + std::to_string(2 * step) + " x " +
                         std::to_string(2 * step) + " pixels");
    const double mean = static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(rows) /
                                            static_cast<long double>(columns));
    if (reference) SmoothScores(cells, smoothPasses, shades, reference);
    return mean;
}

}  // namespace orlenta
