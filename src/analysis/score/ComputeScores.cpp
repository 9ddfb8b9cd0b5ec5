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

// The fast way: each band of rows is scored as soon as its features are
// in, while its cells are still in the cache, summed when its turn comes,
// and handed to Smoothing (when there is one) right behind the sum.
double ScoreInBands(const Scoring& s, SmoothInOrder* smoothing, const FollowedRows* sourceRows, int threads) {
    OrderedSum ordered(s.cells, [smoothing](int row) {
        if (smoothing) smoothing->RowScored(row);
    });
    const auto score = [&](int first, int last) {
        ScoreRows(s, first, last);
        ordered.RowsScored(first, last);
    };
    if (!SampleBlurFeatures(s.source, kFeatureBlurRadius, s.rowCentres, s.columnCentres, s.cells, threads, sourceRows,
                            score)) {
        if (sourceRows) sourceRows->gate.Require(s.source.Height());
        BlurAndSample(s);
        ParallelRanges(static_cast<int>(s.rowCentres.size()), threads, 16, score);
    }
    return ordered.Total();
}

// 0/0 has no value; a grid without cells means the picture was 3 to 5
// pixels across.
double MeanOf(double sum, const GridLines& grid) {
    const size_t rows = grid.rows.size();
    const size_t columns = grid.columns.size();
    if (rows == 0 || columns == 0)
        throw FloatError("The picture is too small to analyse: it needs at least " + std::to_string(2 * grid.step) +
                         " x " + std::to_string(2 * grid.step) + " pixels");
    return static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(rows) /
                               static_cast<long double>(columns));
}

}  // namespace

double ComputeScores(const Bitmap32& source, const GridLines& grid, CellGrid& cells, const AnalysisOptions& options) {
    const Scoring scoring{source, grid.rows, grid.columns, cells};
    if (options.reference) {
        BlurAndSample(scoring);
        return MeanOf(ScoreCells(scoring), grid);
    }
    return MeanOf(ScoreInBands(scoring, nullptr, nullptr, options.threads), grid);
}

double ComputeAndSmoothScores(const Bitmap32& source, const GridLines& grid, CellGrid& cells, int passes,
                              InnerShades& shades, const AnalysisOptions& options, const FollowedRows& sourceRows) {
    if (options.reference) {
        // The stages one after another, on the whole picture.
        sourceRows.gate.Require(source.Height());
        const double mean = ComputeScores(source, grid, cells, options);
        SmoothScores(cells, passes, shades, options.reference);
        return mean;
    }
    const Scoring scoring{source, grid.rows, grid.columns, cells};
    InnerShades made;
    SmoothInOrder smoothing(cells, passes, made);
    const double sum = ScoreInBands(scoring, &smoothing, &sourceRows, options.threads);
    smoothing.Finish();
    shades = std::move(made);
    return MeanOf(sum, grid);
}

}  // namespace orlenta
