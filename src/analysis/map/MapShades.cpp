#include "analysis/map/MapShades.h"

#include <algorithm>

#include "analysis/map/ResultColours.h"
#include "util/Parallel.h"
#include "util/TargetClones.h"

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

namespace {

// Shades counted a block at a time in 32-bit counters, which the vectoriser
// keeps in lanes as wide as it likes.
constexpr size_t kCountBlock = 1 << 16;

ORLENTA_TARGET_CLONES void CountBlock(const uint8_t* shades, size_t count, int64_t& green, int64_t& yellow) {
    uint32_t g = 0, y = 0;
    for (size_t i = 0; i < count; ++i) {
        g += shades[i] == 0;
        y += shades[i] == 1;
    }
    green += g;
    yellow += y;
}

}  // namespace

ShadeCounts CountShades(const InnerShades& inner) {
    ShadeCounts counts;
    const size_t size = inner.shades.size();
    for (size_t start = 0; start < size; start += kCountBlock)
        CountBlock(inner.shades.data() + start, std::min(kCountBlock, size - start), counts.green, counts.yellow);
    counts.red = static_cast<int64_t>(size) - counts.green - counts.yellow;
    return counts;
}

}  // namespace orlenta
