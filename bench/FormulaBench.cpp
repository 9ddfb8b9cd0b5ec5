// The scoring formula over the cells of a 24-megapixel picture (1999 x 1332
// cells) on one thread: the plain reference, one cell after another on the
// fast path, and the fast path's blocks of cells.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"
#include "batch/PictSt.h"

namespace orlenta {
namespace {

constexpr int kColumns = 1999, kRows = 1332;

// Differences as a photo gives them: mostly small, now and then large.
std::vector<CellSample> PhotoLikeCells() {
    std::vector<CellSample> cells(static_cast<size_t>(kColumns) * kRows);
    std::mt19937 random(7);
    std::geometric_distribution<int> difference(0.08);
    std::uniform_int_distribution<int> colour(0, 255);
    for (CellSample& cell : cells) {
        for (uint8_t& d : cell.dRGB) d = static_cast<uint8_t>(std::min(difference(random), 255));
        cell.R = static_cast<uint8_t>(colour(random));
        cell.G = static_cast<uint8_t>(colour(random));
        cell.B = static_cast<uint8_t>(colour(random));
    }
    return cells;
}

void BM_FormulaReference(benchmark::State& state) {
    std::vector<CellSample> cells = PhotoLikeCells();
    for (auto _ : state)
        for (CellSample& cell : cells) cell.Score = CellScore(cell);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}
BENCHMARK(BM_FormulaReference)->Unit(benchmark::kMillisecond);

void BM_FormulaFastEachCell(benchmark::State& state) {
    std::vector<CellSample> cells = PhotoLikeCells();
    const FastCellFormula& formula = FastCellFormula::Instance();
    for (auto _ : state)
        for (CellSample& cell : cells) cell.Score = formula.Score(cell);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}
BENCHMARK(BM_FormulaFastEachCell)->Unit(benchmark::kMillisecond);

void BM_FormulaFastRows(benchmark::State& state) {
    std::vector<CellSample> cells = PhotoLikeCells();
    const FastCellFormula& formula = FastCellFormula::Instance();
    for (auto _ : state)
        for (int row = 0; row < kRows; ++row)
            formula.ScoreCells(cells.data() + static_cast<size_t>(row) * kColumns, kColumns);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}
BENCHMARK(BM_FormulaFastRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlenta
