// The counts of the map's colours: every shade counted once, across the
// blocks the count goes in and their ends, whatever other values a shade
// holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/map/MapShades.h"

namespace orlenta {
namespace {

// N shades cycling through 0, 1, 2, 3, 255: of the first N, (N + 4) / 5
// are green, (N + 3) / 5 yellow, the rest red.
InnerShades Cycling(size_t n) {
    InnerShades inner;
    inner.rows = 1;
    inner.columns = static_cast<int>(n);
    inner.shades.Reset(n);
    const uint8_t cycle[] = {0, 1, 2, 3, 255};
    for (size_t i = 0; i < n; ++i) inner.shades.data()[i] = cycle[i % 5];
    return inner;
}

TEST(MapShadesTest, CountsEveryShadeOnceAcrossTheBlocks) {
    const struct {
        size_t n;
        int64_t green, yellow, red;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 1, 0, 0},
        {2, 1, 1, 0},
        {7, 2, 2, 3},
        {65'535, 13'107, 13'107, 39'321},   // one short of a block
        {65'536, 13'108, 13'107, 39'321},   // a block
        {65'537, 13'108, 13'108, 39'321},   // one into the next
        {200'003, 40'001, 40'001, 120'001},  // several, the last one short
    };
    for (const auto& c : cases) {
        const ShadeCounts counts = CountShades(Cycling(c.n));
        EXPECT_EQ(counts.green, c.green) << c.n << " shades";
        EXPECT_EQ(counts.yellow, c.yellow) << c.n << " shades";
        EXPECT_EQ(counts.red, c.red) << c.n << " shades";
    }
}

}  // namespace
}  // namespace orlenta
