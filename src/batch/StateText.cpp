#include "batch/StateText.h"

#include "util/Errors.h"

namespace orlenta {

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
