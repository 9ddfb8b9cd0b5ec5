#pragma once
// The pictures of the batch in the order they arrived; index i is slot i of
// the thumbnail strip. Only the main thread appends, and only at the end;
// the worker reads while it does. The storage is a fixed array of 52 slots,
// so it never moves, and the count is published (release) only after the new
// entry is completely set up, so a reader that sees the count (acquire) sees
// the whole picture.
#include <array>
#include <atomic>
#include <memory>

#include "batch/PictSt.h"

namespace orlenta {

class TPictureList {
public:
    static constexpr int kCapacity = 52;

    TPictureList() = default;
    ~TPictureList() { Clear(); }
    TPictureList(const TPictureList&) = delete;
    TPictureList& operator=(const TPictureList&) = delete;

    int Count() const { return count_.load(std::memory_order_acquire); }
    bool Full() const { return Count() >= kCapacity; }
    // Index must be below Count().
    TSharpPic& operator[](int index) const { return *pictures_[static_cast<size_t>(index)]; }

    // Main thread: takes a picture whose fields are all set and makes it
    // visible. RangeError when the list is full.
    void Append(std::unique_ptr<TSharpPic> picture);
    // Main thread, with no worker running: destroys the pictures in
    // ascending index order (each deletes its temporary files).
    void Clear();

private:
    std::array<std::unique_ptr<TSharpPic>, kCapacity> pictures_;
    std::atomic<int> count_{0};
};

}  // namespace orlenta
