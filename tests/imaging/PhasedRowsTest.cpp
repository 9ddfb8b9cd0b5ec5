// Rows held in phases of the grid step: where each pixel goes, the room
// either side filled with the end pixels, and the narrowing in vectors
// against the plain one byte for byte.
#include "imaging/blur/PhasedRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orlenta {
namespace {

constexpr uint8_t kUntouched = 0xEE;

// Pixel x as blue x, green 100 + x, red 200 - x (x below 50), alpha 0x77.
std::vector<uint32_t> CountingRow(int width) {
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        row[x] = 0x77000000u | static_cast<uint32_t>(200 - x) << 16 | static_cast<uint32_t>(100 + x) << 8 |
                 static_cast<uint32_t>(x);
    return row;
}

// The columns a grid of Step makes over Width pixels.
std::vector<int32_t> GridColumns(int width, int step) {
    std::vector<int32_t> columns;
    for (int i = 0; i < width / step - 1; ++i) columns.push_back(i * step + step / 2);
    return columns;
}

// The pixel numbers a phased line holds, slot by slot (-1: never written).
std::vector<int> PixelsHeld(const std::vector<uint8_t>& line) {
    std::vector<int> pixels;
    for (size_t i = 0; i + 2 < line.size(); i += 3) {
        if (line[i] == kUntouched) {
            pixels.push_back(-1);
            continue;
        }
        const int x = line[i];
        EXPECT_EQ(line[i + 1], 100 + x) << "green of pixel " << x;
        EXPECT_EQ(line[i + 2], 200 - x) << "red of pixel " << x;
        pixels.push_back(x);
    }
    return pixels;
}

TEST(PhasedRowsTest, EachPixelGoesToItsPhaseWithTheEndsRepeated) {
    struct Case {
        int width, step;
        std::vector<int> held;  // slot by slot, phase after phase
        int phase, first, span;
    };
    const Case cases[] = {
        // Columns 1 and 4: phases 0 3 6 9 | 1 4 7 | 2 5 8, one pixel of room
        // either side, room for four pixels in each.
        {10, 3, {0, 0, 3, 6, 9, 9, /**/ 0, 1, 4, 7, 9, -1, /**/ 0, 2, 5, 8, 9, -1}, 1, 0, 2},
        {9, 3, {0, 0, 3, 6, 8, /**/ 0, 1, 4, 7, 8, /**/ 0, 2, 5, 8, 8}, 1, 0, 2},
        // Step 2: two pixels of reach in one pixel of room.
        {7, 2, {0, 0, 2, 4, 6, 6, /**/ 0, 1, 3, 5, 6, -1}, 1, 0, 2},
        {6, 2, {0, 0, 2, 4, 5, /**/ 0, 1, 3, 5, 5}, 1, 0, 2},
        // Step 1, and a single column: the plain row with two pixels of room
        // either side.
        {3, 1, {0, 0, 0, 1, 2, 2, 2}, 0, 0, 2},
        {7, 3, {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", step " + std::to_string(c.step));
        const PhasedRows phased(c.width, 2, GridColumns(c.width, c.step));
        std::vector<uint8_t> line(phased.Bytes(), kUntouched);
        const std::vector<uint32_t> row = CountingRow(c.width);
        phased.NarrowPlain(row.data(), line.data());
        EXPECT_EQ(PixelsHeld(line), c.held);
        EXPECT_EQ(phased.Phase(), c.phase);
        EXPECT_EQ(phased.FirstColumn(), c.first);
        EXPECT_EQ(phased.ColumnSpan(), c.span);
    }
}

// Columns not evenly spaced, or too far apart, keep the plain row: every
// column is found at its own pixel.
TEST(PhasedRowsTest, UnevenOrWideColumnsKeepThePlainRow) {
    const struct {
        std::vector<int32_t> columns;
        int first, span;
    } cases[] = {{{1, 4, 8}, 1, 8}, {{8, 25}, 8, 18}, {{5}, 5, 1}};
    for (const auto& c : cases) {
        const PhasedRows phased(40, 2, c.columns);
        EXPECT_EQ(phased.Period(), 1);
        EXPECT_EQ(phased.FirstColumn(), c.first);
        EXPECT_EQ(phased.ColumnSpan(), c.span);
        for (size_t i = 0; i < c.columns.size(); ++i) EXPECT_EQ(phased.ColumnIndices()[i], c.columns[i]);
    }
}

// The narrowing in vectors takes twelve pixels a step while every phase
// has six pixels ahead: widths around each step count, every step of the
// grid, and noise in every byte.
TEST(PhasedRowsTest, NarrowingInVectorsMatchesThePlainOne) {
    std::vector<int> widths;
    for (int width = 1; width <= 64; ++width) widths.push_back(width);
    for (int width : {97, 6000, 6001, 6002}) widths.push_back(width);
    for (int width : widths)
        for (int step : {1, 2, 3, 4, 5}) {
            SCOPED_TRACE("width " + std::to_string(width) + ", step " + std::to_string(step));
            const PhasedRows phased(width, 2, GridColumns(width, step));
            std::vector<uint32_t> row(static_cast<size_t>(width));
            uint32_t state = static_cast<uint32_t>(width * 31 + step);
            for (uint32_t& pixel : row) pixel = state = state * 1664525u + 1013904223u;
            std::vector<uint8_t> fast(phased.Bytes(), kUntouched), plain(phased.Bytes(), kUntouched);
            phased.Narrow(row.data(), fast.data());
            phased.NarrowPlain(row.data(), plain.data());
            EXPECT_EQ(fast, plain);
        }
}

}  // namespace
}  // namespace orlenta
