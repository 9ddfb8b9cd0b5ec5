#include "util/Clamp.h"

namespace orlenta {

// The upper bound is applied last, so it wins when the bounds are crossed.
void Clamp(int32_t& value, int32_t low, int32_t high) {
    if (value < low) value = low;
    if (value > high) value = high;
}

}  // namespace orlenta
