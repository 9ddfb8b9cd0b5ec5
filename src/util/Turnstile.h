#pragma once
// Work done side by side whose ends must still come in a fixed order (the
// printed results, the training table, the pictures shown): each piece
// holds a pass numbered by its place in that order.
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace orlenta {

// Lets index i through only after every index below it has passed. Every
// index must pass exactly once, or those behind it wait for ever; Pass is
// the RAII way to make sure of that.
class Turnstile {
public:
    class Pass {
    public:
        Pass(Turnstile& turnstile, size_t index);  // waits for the turn
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        Turnstile& turnstile_;
    };

private:
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    size_t turn_ = 0;
};

}  // namespace orlenta
