#include "analysis/map/MapShades.h"

#include "analysis/map/ResultColours.h"
#include "util/Parallel.h"

namespace orlenta {

InnerShades InnerShadesOf(const CellGrid& cells, int threads) {
    InnerShades inner;
    if (!inner.SizeFor(cells)) return inner;
    const size_t columns = static_cast<size_t>(inner.columns);
    const MapShadeLimits limits = MapLimits();
    ParallelRanges(inner.rows, threads, 64, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const CellSample* row = cells[i + 1];
            uint8_t* shade = inner.shades.data() + static_cast<size_t>(i) * columns;
            for (size_t j = 0; j < columns; ++j) shade[j] = limits.Of(row[j + 1].Score);
        }
    });
    return inner;
}

}  // namespace orlenta
