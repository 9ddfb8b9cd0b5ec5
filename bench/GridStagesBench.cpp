// The stages after the scores on a 24-megapixel photo's grid (1999 x 1332
// cells): the smoothing and the sharp spot, on one thread.
//
// Processor time (medians of 5 repetitions, on a busy 2-core AMD EPYC with
// AVX2): BM_SharpSpot 14.4 ms with every cell rounded one at a time, twice
// (as its row entered the square and as it left); 11.5 ms rounded four at
// a time; 8.4 ms with each row read from the grid once, its units kept in
// a ring while it is in the square. BM_SmoothInOrder, the two builds run
// in turn three times: 23-26 ms with six sweeps of every row along the
// rows and six across them and a jump per shade; 15-17 ms with the row
// maxima by doubling (three sweeps), the rows around in one sweep and the
// shades counted four at a time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/grid/CellGrid.h"
#include "analysis/map/MapShades.h"
#include "analysis/smooth/SmoothScores.h"
#include "analysis/spot/SharpSpot.h"

namespace orlenta {
namespace {

constexpr int kRows = 1332, kColumns = 1999;

// Scores spread over 0 .. 16 as a photo's are, in a pattern with no
// single best square near the top.
const CellGrid& PhotoGrid() {
    static const CellGrid grid = [] {
        CellGrid cells;
        cells.Resize(kRows, kColumns);
        uint32_t noise = 1;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                noise = noise * 1664525u + 1013904223u;
                const double base = ((r / 200 + c / 300) % 3) * 3.0;
                cells[r][c].Score = base + static_cast<double>(noise >> 8) / 16777216.0 * 7.0;
            }
        return cells;
    }();
    return grid;
}

void BM_SharpSpot(benchmark::State& state) {
    const CellGrid& cells = PhotoGrid();
    for (auto _ : state) benchmark::DoNotOptimize(FindSharpSpot(cells, 1));
}
BENCHMARK(BM_SharpSpot)->Unit(benchmark::kMillisecond);

// Three passes, row by row as the rows come (a fresh copy of the scores
// each time, made outside the timing).
void BM_SmoothInOrder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CellGrid cells = PhotoGrid();
        InnerShades shades;
        state.ResumeTiming();
        SmoothInOrder smoothing(cells, 3, shades);
        for (int row = 0; row < kRows; ++row) smoothing.RowScored(row);
        smoothing.Finish();
        benchmark::DoNotOptimize(cells[1][1]);
    }
}
BENCHMARK(BM_SmoothInOrder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlenta
