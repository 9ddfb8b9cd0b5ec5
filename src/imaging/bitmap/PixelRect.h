#pragma once
// A rectangle of pixels: its top-left corner and its size. Pixels with
// x <= X < x + width and y <= Y < y + height belong to it.
#include <algorithm>
#include <cstdint>

namespace orlenta {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

// The part of Rect inside a picture of Width x Height (empty, at 0, 0, when
// none is). Sums are taken in 64 bits: a rectangle far out stays out.
inline PixelRect ClipRect(const PixelRect& rect, int width, int height) {
    if (rect.Empty()) return {};
    const int64_t left = std::max<int64_t>(rect.x, 0), top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, height);
    if (left >= right || top >= bottom) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

}  // namespace orlenta
