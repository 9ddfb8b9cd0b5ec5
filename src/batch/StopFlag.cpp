#include "batch/StopFlag.h"

namespace orlenta {

std::atomic<bool> StopRequested{false};

}  // namespace orlenta
