#pragma once
// The processing state of a picture: one of five texts, compared by their
// characters.
#include <atomic>
#include <string_view>

namespace orlenta {

inline constexpr std::string_view kStateEmpty = "Empty";
inline constexpr std::string_view kStateWait = "Wait";
inline constexpr std::string_view kStateWorking = "Working";
inline constexpr std::string_view kStateFinish = "Finish";
inline constexpr std::string_view kStateShown = "Уже показано";

// A state text that one thread may write while another reads it: every read
// and write is indivisible.
class StateText {
public:
    StateText() : text_(kStateEmpty.data()) {}
    std::string_view Get() const { return text_.load(std::memory_order_acquire); }
    void Set(std::string_view state);  // one of the five texts
    bool operator==(std::string_view other) const { return Get() == other; }

private:
    std::atomic<const char*> text_;
};

}  // namespace orlenta
