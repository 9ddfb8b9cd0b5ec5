// The scoring formula over the cells of a 24-megapixel picture (1999 x 1332
// cells) on one thread: the plain reference, one cell after another on the
// fast path, the fast path's blocks of cells in extended precision, and in
// double precision by each kernel the processor has (the cells whose steps
// it handed back to the extended chains are counted).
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

// The fast path's blocks of cells, a row at a time, through one of its
// whole-row entries.
using RowScorer = void (FastCellFormula::*)(CellSample*, int) const;

void BM_FormulaRows(benchmark::State& state, RowScorer scoreRow) {
    std::vector<CellSample> cells = PhotoLikeCells();
    const FastCellFormula& formula = FastCellFormula::Instance();
    for (auto _ : state)
        for (int row = 0; row < kRows; ++row)
            (formula.*scoreRow)(cells.data() + static_cast<size_t>(row) * kColumns, kColumns);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}
BENCHMARK_CAPTURE(BM_FormulaRows, fast, &FastCellFormula::ScoreCells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaRows, extended, &FastCellFormula::ScoreCellsExtended)->Unit(benchmark::kMillisecond);

void BM_FormulaDoubleRows(benchmark::State& state) {
    const auto kernel = static_cast<FastCellFormula::DoubleKernel>(state.range(0));
    if (!FastCellFormula::Available(kernel)) {
        state.SkipWithError("the processor lacks this kernel's instructions");
        return;
    }
    std::vector<CellSample> cells = PhotoLikeCells();
    const FastCellFormula& formula = FastCellFormula::Instance();
    FastCellFormula::Fallbacks fallbacks;
    for (auto _ : state) {
        fallbacks = {};
        for (int row = 0; row < kRows; ++row)
            formula.ScoreCellsInDouble(cells.data() + static_cast<size_t>(row) * kColumns, kColumns, kernel,
                                       &fallbacks);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
    state.counters["fallbacks"] = static_cast<double>(fallbacks.Total());
    const std::pair<const char*, int64_t> steps[] = {
        {"x1", fallbacks.x1}, {"s1", fallbacks.s1},         {"x3", fallbacks.x3},
        {"s3", fallbacks.s3}, {"branch", fallbacks.branch}, {"x5", fallbacks.x5},
        {"s5", fallbacks.s5}, {"x6", fallbacks.x6},         {"square", fallbacks.square}};
    for (const auto& [name, count] : steps) state.counters[name] = static_cast<double>(count);
}
BENCHMARK(BM_FormulaDoubleRows)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("kernel")
    ->Arg(static_cast<int>(FastCellFormula::DoubleKernel::Portable))
    ->Arg(static_cast<int>(FastCellFormula::DoubleKernel::Avx2))
    ->Arg(static_cast<int>(FastCellFormula::DoubleKernel::Avx512));

}  // namespace
}  // namespace orlenta
