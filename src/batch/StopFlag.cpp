#include "batch/PictSt.h"

namespace orlenta {

std::atomic<bool> StopRequested{false};

}  // namespace orlenta
