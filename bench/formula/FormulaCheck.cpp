// Scores every cell of each photo named on the command line three ways -
// the plain evaluation, the extended-precision blocks and the double path
// with each kernel the processor has - and says whether all agree bit for
// bit, how many steps the double path left to the extended chains, and how
// long each way took over all cells (the best of five rounds, one thread).
//
// Usage: orlenta_formula_check PHOTO... ; exit status 1 when any score
// differs, 2 when a photo cannot be read.
#include <QCoreApplication>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"
#include "batch/PictSt.h"
#include "imaging/load/PictureLoader.h"

namespace orlenta {
namespace {

using Kernel = FastCellFormula::DoubleKernel;

// The best of five rounds of Score over a fresh copy of Cells, in ms.
template <class Score>
double BestTime(const std::vector<CellSample>& cells, Score score) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        std::vector<CellSample> copy = cells;
        const auto start = std::chrono::steady_clock::now();
        score(copy);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The cells of FileName as the analysis leaves them, row after row.
bool ReadCells(const std::string& fileName, TSharpPic& picture, int& columns) {
    picture.SourceBitmap = std::make_unique<Bitmap32>();
    std::string failure;
    LoadPicture32(fileName, *picture.SourceBitmap, failure);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), failure.c_str());
        return false;
    }
    picture.Options.threads = 1;
    picture.ComputeScores();
    columns = picture.Cells.Columns();
    return true;
}

int CheckPhoto(const std::string& fileName) {
    TSharpPic picture;
    int columns = 0;
    if (!ReadCells(fileName, picture, columns)) return 2;
    const std::vector<CellSample> cells(picture.Cells.begin(), picture.Cells.end());
    const FastCellFormula& formula = FastCellFormula::Instance();
    const auto byRows = [columns](std::vector<CellSample>& c, auto each) {
        for (size_t first = 0; first < c.size(); first += columns) each(c.data() + first, columns);
    };
    int status = 0;
    std::printf("%s: %zu cells; ms: plain %.1f, extended %.1f", fileName.c_str(), cells.size(),
                BestTime(cells,
                         [](std::vector<CellSample>& c) {
                             for (CellSample& cell : c) cell.Score = CellScore(cell);
                         }),
                BestTime(cells, [&](std::vector<CellSample>& c) {
                    byRows(c, [&](CellSample* row, int n) { formula.ScoreCellsExtended(row, n); });
                }));
    for (const auto& [kernel, name] : {std::pair{Kernel::Avx2, "avx2"}, std::pair{Kernel::Avx512, "avx512"}})
        if (FastCellFormula::Available(kernel))
            std::printf(", double %s %.1f", name, BestTime(cells, [&](std::vector<CellSample>& c) {
                            byRows(c, [&](CellSample* row, int n) { formula.ScoreCellsInDouble(row, n, kernel); });
                        }));
    std::printf("\n");
    for (const auto& [kernel, name] : {std::pair{Kernel::Portable, "portable"}, std::pair{Kernel::Avx2, "avx2"},
                                       std::pair{Kernel::Avx512, "avx512"}}) {
        if (!FastCellFormula::Available(kernel)) continue;
        std::vector<CellSample> scored = cells;
        FastCellFormula::Fallbacks f;
        byRows(scored, [&](CellSample* row, int n) { formula.ScoreCellsInDouble(row, n, kernel, &f); });
        int64_t differ = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            differ += std::bit_cast<uint64_t>(double(scored[i].Score)) != std::bit_cast<uint64_t>(CellScore(cells[i]));
        if (differ) status = 1;
        std::printf(
            "  %s: %lld differ; fallbacks %lld (x1 %lld, s1 %lld, x3 %lld, s3 %lld, branch %lld, x5 %lld, "
            "s5 %lld, x6 %lld, square %lld)\n",
            name, static_cast<long long>(differ), static_cast<long long>(f.Total()), static_cast<long long>(f.x1),
            static_cast<long long>(f.s1), static_cast<long long>(f.x3), static_cast<long long>(f.s3),
            static_cast<long long>(f.branch), static_cast<long long>(f.x5), static_cast<long long>(f.s5),
            static_cast<long long>(f.x6), static_cast<long long>(f.square));
    }
    return status;
}

}  // namespace
}  // namespace orlenta

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int status = 0;
    for (int k = 1; k < argc; ++k) status = std::max(status, orlenta::CheckPhoto(argv[k]));
    return status;
}
