/*
 * Fills a fixed array from the front and empties it again.
 */
#include "batch/PictureList.h"

#include "util/Errors.h"

namespace orlenta {

void TPictureList::Append(std::unique_ptr<TSharpPic> picture) {
    // Relaxed is enough, as only the main thread changes the count.
    const int count = count_.load(std::memory_order_relaxed);
    if (count >= kCapacity) throw RangeError("The picture list is full");
    if (!picture) throw AssertionError("No picture to append");
    pictures_[static_cast<size_t>(count)] = std::move(picture);
    count_.store(count + 1, std::memory_order_release);
}

void TPictureList::Clear() {
    const int count = count_.load(std::memory_order_relaxed);
    // Entries die while the count still covers them, so no reader may run.
    for (int i = 0; i < count; ++i) pictures_[static_cast<size_t>(i)].reset();
    count_.store(0, std::memory_order_release);
}

}  // namespace orlenta
