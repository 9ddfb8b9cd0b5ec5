#pragma once
// The map colour (an index into kMapShadeColours) of every inner cell after
// the smoothing, row by row: made by the smoothing while it has the scores
// at hand, so that the map and the counts of its colours need not read the
// whole grid again.
#include <cstddef>
#include <cstdint>

#include "analysis/grid/CellGrid.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

// Rows and Columns count inner cells; empty when the smoothing did not make
// them.
struct InnerShades {
    int rows = 0, columns = 0;
    ZeroedBuffer<uint8_t> shades;
    // True when these are the shades of Cells' inner cells.
    bool Cover(const CellGrid& cells) const {
        return !shades.empty() && rows == cells.Rows() - 2 && columns == cells.Columns() - 2;
    }
    // Room for a shade of each of Cells' inner cells (false, and nothing,
    // without inner cells).
    bool SizeFor(const CellGrid& cells) {
        if (cells.Rows() < 3 || cells.Columns() < 3) return false;
        rows = cells.Rows() - 2;
        columns = cells.Columns() - 2;
        shades.Reset(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        return true;
    }
};

// The shades of the inner cells of Cells from their scores as they are, on
// up to Threads threads (empty without inner cells).
InnerShades InnerShadesOf(const CellGrid& cells, int threads);

// How many inner cells the map paints in each colour.
struct ShadeCounts {
    int64_t green = 0, yellow = 0, red = 0;
};
// One pass over the shades (shade 0 green, 1 yellow, any other red), in
// vectors: at the end of every picture, with the other core idle.
ShadeCounts CountShades(const InnerShades& inner);

}  // namespace orlenta
