#pragma once
#include <cstdint>

namespace orlenta {

// Value held within Low .. High.
void Clamp(int32_t& value, int32_t low, int32_t high);

}  // namespace orlenta
