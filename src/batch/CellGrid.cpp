/*
 * Sizes the cell grid and publishes a picture's state text across threads.
 */
#include "batch/PictSt.h"

#include "util/Errors.h"

namespace orlenta {

void CellGrid::Resize(int rows, int columns) {
    // The old cells go first, so two grids need not fit in memory.
    cells_.clear();
    cells_.shrink_to_fit();
    rows_ = rows;
    columns_ = columns;
    cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
}

void StateText::Set(std::string_view state) {
    for (std::string_view known : {kStateEmpty, kStateWait, kStateWorking, kStateFinish, kStateShown}) {
        if (state == known) {
            // Keeps the constant's pointer, not the caller's, whose buffer may go.
            text_.store(known.data(), std::memory_order_release);
            return;
        }
    }
    throw AssertionError("Unknown picture state");
}

}  // namespace orlenta
