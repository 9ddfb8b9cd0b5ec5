#include "analysis/map/MapBase.h"

namespace orlenta {

Spans MapSquareSpans(const std::vector<int32_t>& centres, int step) {
    const int half = step / 2;
    Spans spans;
    for (size_t i = 1; i + 1 < centres.size(); ++i) spans.emplace_back(centres[i] - half, centres[i] + half);
    return spans;
}

}  // namespace orlenta
