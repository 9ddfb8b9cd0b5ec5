#pragma once
// The cells of the sampling grid: what the features, the formula, the
// smoothing, the map and the training table read and write.
#include <cstddef>
#include <cstdint>

#include "util/PackedDouble.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

// One cell of the sampling grid.
struct CellSample {
    // 3 * pass + channel: |blurred (pass + 1 times) - source|, channel 0 red,
    // 1 green, 2 blue.
    uint8_t dRGB[9] = {};
    uint8_t B = 0, G = 0, R = 0;  // the source colour at the cell centre
    PackedDouble Score;           // 0.0 until scored
};
static_assert(sizeof(CellSample) == 20, "a cell packs its score right after its twelve bytes");

// Cells[row][column] over one block of memory; no rows when empty.
class CellGrid {
public:
    void Resize(int rows, int columns);  // all fields zero
    void Clear() { Resize(0, 0); }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    size_t Count() const { return cells_.size(); }
    bool Empty() const { return cells_.empty(); }
    CellSample* operator[](int row) { return cells_.data() + static_cast<size_t>(row) * columns_; }
    const CellSample* operator[](int row) const { return cells_.data() + static_cast<size_t>(row) * columns_; }
    CellSample* begin() { return cells_.data(); }
    CellSample* end() { return cells_.data() + cells_.size(); }
    const CellSample* begin() const { return cells_.data(); }
    const CellSample* end() const { return cells_.data() + cells_.size(); }

private:
    int rows_ = 0;
    int columns_ = 0;
    ZeroedBuffer<CellSample> cells_;  // fresh zero pages: no filling of megabytes
};

}  // namespace orlenta
