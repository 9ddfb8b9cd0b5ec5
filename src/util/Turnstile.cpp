#include "util/Turnstile.h"

namespace orlenta {

Turnstile::Pass::Pass(Turnstile& turnstile, size_t index) : turnstile_(turnstile) {
    std::unique_lock lock(turnstile_.mutex_);
    turnstile_.turnChanged_.wait(lock, [&] { return turnstile_.turn_ == index; });
}

Turnstile::Pass::~Pass() {
    {
        std::lock_guard lock(turnstile_.mutex_);
        ++turnstile_.turn_;
    }
    turnstile_.turnChanged_.notify_all();
}

}  // namespace orlenta
