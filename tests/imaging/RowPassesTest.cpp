// The two passes of one target row of the fast fit: the vector forms
// against the plain forms, integer for integer, on rows of many widths (odd,
// one pixel, exact multiples of the vectors), tap lists of every length and
// split, and the axes of every fit the window makes; the plain forms against
// sums written out by hand; and the sums of a whole fit with holes against
// a direct 64-bit sum over the weight lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/AxisTables.h"
#include "imaging/resample/CubicResampler.h"
#include "imaging/resample/FastResampler.h"
#include "imaging/resample/FitPicture.h"
#include "imaging/resample/RowPasses.h"

namespace orlenta::fit {
namespace {

uint32_t Next(uint32_t& state) { return state = state * 1664525u + 1013904223u; }

// Byte rows of random content, with runs of 0 and 255 (the ends of the
// multiply-adds' ranges).
std::vector<std::vector<uint8_t>> ByteRows(int count, int bytes, uint32_t seed) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(count),
                                           std::vector<uint8_t>(static_cast<size_t>(bytes)));
    for (auto& row : rows)
        for (uint8_t& byte : row) {
            const uint32_t r = Next(seed) >> 24;
            byte = r < 40 ? 0 : r > 215 ? 255 : static_cast<uint8_t>(r);
        }
    return rows;
}

struct Vertical {
    std::vector<int32_t> sums, mixed;
};

Vertical RunVertical(bool plain, const RowTaps& taps, int bytes, const std::vector<uint8_t>& holeBytes) {
    Vertical v{std::vector<int32_t>(static_cast<size_t>(bytes), -7),
               std::vector<int32_t>(static_cast<size_t>(bytes), -7)};
    (plain ? VerticalSumsPlain : VerticalSums)(taps, bytes, holeBytes.data(), v.sums.data(), v.mixed.data());
    return v;
}

TEST(RowPasses, TheVerticalPassGivesTheSumsWrittenOut) {
    // Three taps over two pixels; the first is open. Byte 5 lies in a hole's
    // column, so its mixed sum is the open tap's alone.
    const std::vector<uint8_t> a = {1, 2, 3, 4, 5, 6, 7, 8}, b = {10, 0, 255, 1, 2, 3, 4, 200},
                               c = {0, 0, 0, 255, 9, 9, 9, 9};
    const RowTaps taps{{a.data(), b.data(), c.data()}, {3, -2, 100}, 1};
    const std::vector<uint8_t> holes = {0, 0, 0, 0, 0, 1, 0, 0};
    for (bool plain : {true, false}) {
        const Vertical v = RunVertical(plain, taps, 8, holes);
        // 3a - 2b + 100c
        EXPECT_EQ(v.sums, (std::vector<int32_t>{-17, 6, -501, 25510, 911, 912, 913, 524})) << plain;
        EXPECT_EQ(v.mixed, (std::vector<int32_t>{-17, 6, -501, 25510, 911, 18, 913, 524})) << plain;
    }
}

TEST(RowPasses, TheVerticalPassesAgreeOnEveryWidthAndSplit) {
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 301, 1200, 6000};
    const int tapCounts[] = {1, 2, 3, 4, 5, 18, 19, 23};
    for (int width : widths) {
        const int bytes = width * 4;
        const auto rows = ByteRows(23, bytes, static_cast<uint32_t>(width));
        uint32_t state = static_cast<uint32_t>(width) * 31u;
        // Every third column in a hole, as the map's lattice; then random.
        std::vector<uint8_t> holes(static_cast<size_t>(bytes));
        for (int p = 0; p < bytes; ++p)
            holes[static_cast<size_t>(p)] = (p / 4) % 3 == 0 ? 0 : width % 2 ? 0xFF : (Next(state) >> 31) ? 1 : 0;
        for (int count : tapCounts) {
            // The 16-bit multiply-add's whole range; the byte multiply-add's
            // (pairs of weights up to 128 together, as in reductions by more
            // than 2.2 times); and the weights of a reduction by 5.
            const std::vector<int32_t> weightSets[] = {{32767, -32768, -3, 58, 0, 255, -1, 1},
                                                       {-128, 0, 127, 1, 64, -64, 100, -28, 0, 0, -1, 1},
                                                       {-1, -3, -6, 0, 12, 29, 46, 57, 57, 46, 29, 12, 0, -6, -3, -1}};
            for (const std::vector<int32_t>& weights : weightSets)
                for (int open : {0, 1, count / 2, count - 1, count}) {
                    RowTaps taps;
                    taps.open = open;
                    for (int e = 0; e < count; ++e) {
                        taps.rows.push_back(rows[static_cast<size_t>(e)].data());
                        taps.weights.push_back(weights[static_cast<size_t>(e + count) % weights.size()]);
                    }
                    const std::string what = std::to_string(width) + " pixels, " + std::to_string(count) + " taps, " +
                                             std::to_string(open) + " open, weights from " + std::to_string(weights[0]);
                    const Vertical plain = RunVertical(true, taps, bytes, holes);
                    const Vertical fast = RunVertical(false, taps, bytes, holes);
                    ASSERT_EQ(plain.sums, fast.sums) << what;
                    ASSERT_EQ(plain.mixed, fast.mixed) << what;
                    // Without holes only the sums are written.
                    std::vector<int32_t> alone(static_cast<size_t>(bytes), -7);
                    VerticalSums(taps, bytes, nullptr, alone.data(), nullptr);
                    ASSERT_EQ(alone, plain.sums) << what;
                }
        }
    }
}

// A weight beyond 16 bits cannot go through the multiply-adds: the sums are
// still exact.
TEST(RowPasses, AWeightBeyond16BitsStillGivesExactSums) {
    const auto rows = ByteRows(3, 40, 5);
    const RowTaps taps{{rows[0].data(), rows[1].data(), rows[2].data()}, {40000, -70000, 3}, 3};
    std::vector<int32_t> sums(40);
    VerticalSums(taps, 40, nullptr, sums.data(), nullptr);
    for (int p = 0; p < 40; ++p)
        EXPECT_EQ(sums[static_cast<size_t>(p)], 40000 * rows[0][static_cast<size_t>(p)] -
                                                    70000 * rows[1][static_cast<size_t>(p)] +
                                                    3 * rows[2][static_cast<size_t>(p)]);
}

// Sums as a vertical pass leaves them: within what 32 bits allow for the
// axis, and zero past the row where the horizontal pass may read.
std::vector<int32_t> SumsRow(int sourceWidth, const AxisTable& columns, uint32_t seed) {
    std::vector<int32_t> sums(static_cast<size_t>(sourceWidth + columns.runReach) * kChannels);
    const int32_t bound = static_cast<int32_t>((int64_t{1} << 31) / (255 * columns.largestAbsSum) * 255);
    for (int p = 0; p < sourceWidth * kChannels; ++p) {
        const uint32_t r = Next(seed);
        sums[static_cast<size_t>(p)] = (r >> 28) == 0   ? bound
                                       : (r >> 28) == 1 ? -bound
                                                        : static_cast<int32_t>(r % (2u * bound + 1)) - bound;
    }
    return sums;
}

struct Horizontal {
    std::vector<uint32_t> pixels;
    std::vector<int32_t> holes;
};

Horizontal RunHorizontal(bool plain, const AxisTable& columns, const std::vector<int32_t>& sums,
                         const std::vector<int32_t>& mixed, HoleRow kind, const std::vector<uint8_t>& opens,
                         int width) {
    Horizontal h{std::vector<uint32_t>(static_cast<size_t>(width), 0x12345678u),
                 std::vector<int32_t>(static_cast<size_t>(width) * kChannels, -7)};
    const HoleRowSums holes{kind, mixed.data(), opens.data(), h.holes.data()};
    (plain ? CombineRowWithHolesPlain : CombineRowWithHoles)(columns, sums.data(), holes, h.pixels.data(), width);
    return h;
}

TEST(RowPasses, TheHorizontalPassesAgreeOnEveryAxisTheWindowFits) {
    struct Case {
        int source, target;
    };
    // The work picture of 24 MP photos either way up and of smaller ones,
    // the thumbnail from the work picture, odd sizes, one pixel, enlargements.
    const Case cases[] = {{6000, 1200}, {4000, 900}, {4000, 600}, {6000, 900}, {5184, 1200}, {1200, 96},
                          {800, 64},    {900, 96},   {1, 1},      {5, 1},      {2, 1},       {17, 3},
                          {97, 13},     {733, 120},  {301, 96},   {13, 40},    {7, 7},       {1300, 1}};
    for (const Case& c : cases) {
        const AxisTable& columns = *Axis(c.source, c.target);
        const std::vector<int32_t> sums = SumsRow(c.source, columns, static_cast<uint32_t>(c.source));
        const std::vector<int32_t> mixed = SumsRow(c.source, columns, static_cast<uint32_t>(c.target));
        std::vector<uint8_t> opens(static_cast<size_t>(c.target));
        for (size_t x = 0; x < opens.size(); ++x) opens[x] = x % 3 == 1;
        const std::string what = std::to_string(c.source) + " to " + std::to_string(c.target);
        std::vector<uint32_t> plain(static_cast<size_t>(c.target)), fast(plain.size(), 1);
        CombineRowPlain(columns, sums.data(), plain.data(), c.target);
        CombineRow(columns, sums.data(), fast.data(), c.target);
        ASSERT_EQ(plain, fast) << what;
        for (HoleRow kind : {HoleRow::Whole, HoleRow::Empty, HoleRow::Mixed}) {
            const Horizontal p = RunHorizontal(true, columns, sums, mixed, kind, opens, c.target);
            const Horizontal f = RunHorizontal(false, columns, sums, mixed, kind, opens, c.target);
            ASSERT_EQ(p.pixels, plain) << what;
            ASSERT_EQ(p.pixels, f.pixels) << what;
            ASSERT_EQ(p.holes, f.holes) << what << ", kind " << static_cast<int>(kind);
        }
    }
}

TEST(RowPasses, TheHorizontalPassGivesTheSumsWrittenOut) {
    // Four source pixels halved to two: target pixel 0 takes the source
    // pixels with 128, 111, 29, -12 (the clamped ends' weights summed),
    // pixel 1 with -12, 29, 111, 128.
    const AxisTable& columns = *Axis(4, 2);
    std::vector<int32_t> sums(static_cast<size_t>(4 + columns.runReach) * kChannels);
    std::vector<int32_t> mixed = sums;
    const int32_t source[4][4] = {{256, 0, 100, -5}, {256, 512, 0, 1}, {256, 0, 65280, 0}, {256, 140000, 7, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) sums[static_cast<size_t>(i * 4 + k)] = source[i][k];
    // Only source pixel 2 outside the holes.
    for (int k = 0; k < 4; ++k) mixed[static_cast<size_t>(8 + k)] = source[2][k];
    const std::vector<uint8_t> opens = {0, 1};
    for (bool plain : {true, false}) {
        const Horizontal h = RunHorizontal(plain, columns, sums, mixed, HoleRow::Empty, opens, 2);
        // Pixel 0: 65536 -> 1; -1623168 -> 0; 1905836 -> 29; -529 -> 0.
        // Pixel 1: 65536 -> 1; 17934848 -> 255; 7245776 -> 110; 89 -> 0.
        EXPECT_EQ(h.pixels, (std::vector<uint32_t>{0x001D0001u, 0x006EFF01u})) << plain;
        // Pixel 0 reads no open column; pixel 1 has 111 times source pixel 2.
        EXPECT_EQ(h.holes, (std::vector<int32_t>{0, 0, 0, 0, 28416, 0, 7246080, 0})) << plain;
    }
}

// The sums of a fit with holes, against the sum over both weight lists in
// 64 bits of the picture with every hole pixel 0.
TEST(RowPasses, AFitWithHolesGivesTheDirectSums) {
    struct Case {
        int sw, sh, bw, bh;
    };
    const Case cases[] = {{301, 211, 120, 90}, {211, 301, 96, 96}, {98, 61, 40, 30}, {733, 19, 120, 90}};
    for (const Case& c : cases) {
        Bitmap32 source(c.sw, c.sh);
        uint32_t state = static_cast<uint32_t>(c.sw);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) source.SetPixel(x, y, Next(state));
        Spans rows, columns;
        for (int r = 1; r + 1 < c.sh; r += 3) rows.emplace_back(r - 1, r + 1);
        for (int x = 1; x + 1 < c.sw; x += 3) columns.emplace_back(x - 1, x + 1);
        Bitmap32 target(c.bw, c.bh);
        FitSums sums;
        ASSERT_TRUE(FitRowsFastWithHoles(
            c.sw, c.sh, [&source](int y, uint32_t*) { return source.ScanLine(y); }, target, rows, columns, sums, 2));
        const auto across = CubicAxisWeights(c.sw, target.Width()), down = CubicAxisWeights(c.sh, target.Height());
        const auto inSpans = [](const Spans& spans, int v) {
            return std::any_of(spans.begin(), spans.end(), [v](const auto& s) { return v >= s.first && v < s.second; });
        };
        const auto inHole = [&](int x, int y) { return inSpans(columns, x) && inSpans(rows, y); };
        for (int ty = 0; ty < target.Height(); ++ty)
            for (int tx = 0; tx < target.Width(); ++tx)
                for (int k = 0; k < 4; ++k) {
                    int64_t total = 0;
                    for (const CubicWeight& wy : down[static_cast<size_t>(ty)])
                        for (const CubicWeight& wx : across[static_cast<size_t>(tx)]) {
                            const uint32_t pixel =
                                inHole(wx.Source, wy.Source) ? 0 : source.Pixel(wx.Source, wy.Source);
                            total += int64_t{wy.Weight} * wx.Weight * ((pixel >> (8 * k)) & 0xFF);
                        }
                    ASSERT_EQ(sums.Row(ty)[tx * 4 + k], total)
                        << c.sw << " x " << c.sh << " at " << tx << ", " << ty << " channel " << k;
                }
    }
}

}  // namespace
}  // namespace orlenta::fit
