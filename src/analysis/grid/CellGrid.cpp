#include "batch/PictSt.h"

#include "util/Errors.h"

namespace orlenta {

void CellGrid::Resize(int rows, int columns) {
    cells_.clear();
    rows_ = columns_ = 0;
    cells_.Reset(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    rows_ = rows;
    columns_ = columns;
}

void StateText::Set(std::string_view state) {
    for (std::string_view known : {kStateEmpty, kStateWait, kStateWorking, kStateFinish, kStateShown}) {
        if (state == known) {
            text_.store(known.data(), std::memory_order_release);
            return;
        }
    }
    throw AssertionError("Unknown picture state");
}

}  // namespace orlenta
