#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/map/ResultColours.h"
#include "analysis/smooth/SmoothScores.h"
#include "batch/PictSt.h"
#include "util/Parallel.h"

namespace orlenta {
namespace {

using Scores = std::vector<std::vector<double>>;

void SetScores(TSharpPic& picture, const Scores& scores) {
    picture.Cells.Resize(static_cast<int>(scores.size()), static_cast<int>(scores[0].size()));
    for (size_t i = 0; i < scores.size(); ++i)
        for (size_t j = 0; j < scores[i].size(); ++j) picture.Cells[i][j].Score = scores[i][j];
}

Scores GetScores(const TSharpPic& picture) {
    Scores scores(picture.Cells.Rows(), std::vector<double>(picture.Cells.Columns()));
    for (int i = 0; i < picture.Cells.Rows(); ++i)
        for (int j = 0; j < picture.Cells.Columns(); ++j) scores[i][j] = picture.Cells[i][j].Score;
    return scores;
}

Scores Noise(int rows, int columns, unsigned seed) {
    Scores scores(rows, std::vector<double>(columns));
    for (auto& row : scores)
        for (double& v : row) {
            seed = seed * 1103515245u + 12345u;
            v = (seed >> 8) % 2900 / 100.0;
        }
    return scores;
}

// The window maximum over |a - i| <= p, |b - j| <= p, cut at the grid's edges.
double WindowMax(const Scores& s, int i, int j, int p) {
    double best = 0;
    for (int a = std::max(0, i - p); a <= std::min<int>(s.size() - 1, i + p); ++a)
        for (int b = std::max(0, j - p); b <= std::min<int>(s[0].size() - 1, j + p); ++b)
            best = std::max(best, s[a][b]);
    return best;
}

TEST(SmoothScores, NoPassesChangeNothing) {
    for (int passes : {0, -1, -100}) {
        TSharpPic picture;
        const Scores before = Noise(9, 11, 3);
        SetScores(picture, before);
        picture.SmoothScores(passes);
        EXPECT_EQ(GetScores(picture), before) << passes;
    }
}

TEST(SmoothScores, LoneHighScoreLightsTheSevenBySevenBlock) {
    TSharpPic picture;
    Scores scores(15, std::vector<double>(17, 0.0));
    scores[7][8] = 30;
    SetScores(picture, scores);
    picture.SmoothScores(3);
    for (int i = 1; i < 14; ++i)
        for (int j = 1; j < 16; ++j) {
            const bool inside = std::abs(i - 7) <= 3 && std::abs(j - 8) <= 3;
            EXPECT_EQ(picture.Cells[i][j].Score, inside ? 30.0 : 0.0) << i << ", " << j;
        }
}

TEST(SmoothScores, InnerCellsTakeTheirWindowMaximum) {
    for (int passes : {1, 2, 3, 5}) {
        TSharpPic picture;
        const Scores before = Noise(13, 18, 40u + passes);
        SetScores(picture, before);
        picture.SmoothScores(passes);
        for (int i = 1; i < 12; ++i)
            for (int j = 1; j < 17; ++j) {
                EXPECT_EQ(picture.Cells[i][j].Score, WindowMax(before, i, j, passes))
                    << "passes " << passes << " cell " << i << ", " << j;
                EXPECT_GE(picture.Cells[i][j].Score, before[i][j]);
            }
    }
}

TEST(SmoothScores, EdgeCellsKeepTheirScoresAndPassTheirMaximumInward) {
    TSharpPic picture;
    Scores scores(10, std::vector<double>(10, 1.0));
    scores[0][5] = 20;  // top edge
    SetScores(picture, scores);
    picture.SmoothScores(3);
    const Scores after = GetScores(picture);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(after[0][j], scores[0][j]);
        EXPECT_EQ(after[9][j], 1.0);
    }
    for (int i = 1; i < 9; ++i)
        for (int j = 1; j < 9; ++j) {
            const bool reached = i <= 3 && std::abs(j - 5) <= 3;
            EXPECT_EQ(after[i][j], reached ? 20.0 : 1.0) << i << ", " << j;
        }
}

TEST(SmoothScores, GridsWithoutInnerCellsStayAsTheyAre) {
    const int shapes[][2] = {{2, 100}, {100, 2}, {1, 1}, {2, 2}, {1, 50}};
    for (const auto& shape : shapes) {
        TSharpPic picture;
        const Scores before = Noise(shape[0], shape[1], 8);
        SetScores(picture, before);
        picture.SmoothScores(3);
        EXPECT_EQ(GetScores(picture), before) << shape[0] << " x " << shape[1];
    }
    TSharpPic empty;
    empty.SmoothScores(3);
    EXPECT_TRUE(empty.Cells.Empty());
}

// The window maxima taken in one go against the passes step by step, on
// grids of every small shape, with ties (few distinct values) and without.
TEST(SmoothScores, TheFastWayGivesThePassesValues) {
    for (int threads : {1, 3, 8}) {
        for (int rows = 1; rows <= 12; ++rows)
            for (int columns = 1; columns <= 12; ++columns)
                for (int passes = 1; passes <= 5; ++passes) {
                    Scores start = Noise(rows, columns, static_cast<unsigned>(rows * 100 + columns * 7 + passes));
                    if (passes % 2 == 0)
                        for (auto& row : start)
                            for (double& v : row) v = static_cast<int>(v) % 3;
                    TSharpPic reference, fast;
                    SetScores(reference, start);
                    SetScores(fast, start);
                    reference.Options.threads = fast.Options.threads = threads;
                    reference.Options.reference = true;
                    reference.SmoothScores(passes);
                    fast.SmoothScores(passes);
                    ASSERT_EQ(GetScores(fast), GetScores(reference))
                        << rows << " x " << columns << ", " << passes << " passes, " << threads << " threads";
                }
        // Tall grids, with windows wider than the ring of a few passes.
        for (int passes : {1, 3, 7}) {
            TSharpPic reference, fast;
            SetScores(reference, Noise(300, 211, 77));
            SetScores(fast, Noise(300, 211, 77));
            reference.Options.threads = fast.Options.threads = threads;
            reference.Options.reference = true;
            reference.SmoothScores(passes);
            fast.SmoothScores(passes);
            EXPECT_EQ(GetScores(fast), GetScores(reference)) << threads << " threads, " << passes << " passes";
        }
    }
}

// The smoothing made row by row behind the sum leaves the passes' scores
// and their shades, whatever the grid's shape and passes.
TEST(SmoothScores, RowByRowGivesWhatThePassesGive) {
    std::vector<std::pair<int, int>> shapes;
    for (int rows = 1; rows <= 12; ++rows)
        for (int columns = 1; columns <= 9; ++columns) shapes.emplace_back(rows, columns);
    shapes.emplace_back(300, 211);
    for (const auto& [rows, columns] : shapes)
        for (int passes : {0, 1, 2, 3, 5, 13}) {
            const Scores start = Noise(rows, columns, static_cast<unsigned>(rows * 31 + columns + passes));
            TSharpPic whole, inOrder;
            SetScores(whole, start);
            SetScores(inOrder, start);
            whole.Options.reference = true;
            whole.SmoothScores(passes);
            {
                InnerShades shades;
                SmoothInOrder smoothing(inOrder.Cells, passes, shades);
                for (int row = 0; row < rows; ++row) smoothing.RowScored(row);
                smoothing.Finish();
                inOrder.MapShades = std::move(shades);
            }
            const std::string what =
                std::to_string(rows) + " x " + std::to_string(columns) + ", " + std::to_string(passes) + " passes";
            ASSERT_EQ(GetScores(inOrder), GetScores(whole)) << what;
            ASSERT_EQ(inOrder.MapShades.Cover(inOrder.Cells), passes > 0 && rows >= 3 && columns >= 3) << what;
            if (!inOrder.MapShades.Cover(inOrder.Cells)) continue;
            for (int i = 1; i < rows - 1; ++i)
                for (int j = 1; j < columns - 1; ++j) {
                    const uint8_t shade = inOrder.MapShades.shades.data()[(i - 1) * (columns - 2) + (j - 1)];
                    ASSERT_EQ(kMapShadeColours[shade], MapColour(inOrder.Cells[i][j].Score)) << what;
                }
        }
}

// The smoothing leaves the map colour of every inner cell for the map and
// the colour counts: the colour of its smoothed score, at the limits too
// (the noise holds 3.2 and 4.3 themselves), and only for its own grid.
TEST(SmoothScores, TheShadesLeftForTheMapAreThoseOfTheSmoothedScores) {
    for (const auto& [rows, columns] : {std::pair{300, 211}, std::pair{3, 3}, std::pair{4, 17}}) {
        TSharpPic picture;
        SetScores(picture, Noise(rows, columns, 5));
        picture.SmoothScores(3);
        ASSERT_TRUE(picture.MapShades.Cover(picture.Cells)) << rows << " x " << columns;
        for (int i = 1; i < rows - 1; ++i)
            for (int j = 1; j < columns - 1; ++j) {
                const uint8_t shade = picture.MapShades.shades.data()[(i - 1) * (columns - 2) + (j - 1)];
                ASSERT_EQ(kMapShadeColours[shade], MapColour(picture.Cells[i][j].Score)) << i << ", " << j;
            }
    }
    TSharpPic picture;
    SetScores(picture, Noise(2, 9, 5));
    picture.SmoothScores(3);
    EXPECT_FALSE(picture.MapShades.Cover(picture.Cells)) << "no inner cell, no shades";
    picture.SourceBitmap = std::make_unique<Bitmap32>(40, 40);
    SetScores(picture, Noise(12, 12, 5));
    picture.SmoothScores(3);
    picture.BuildGrid();
    EXPECT_FALSE(picture.MapShades.Cover(picture.Cells)) << "a new grid drops the old grid's shades";
    picture.Options.reference = true;
    SetScores(picture, Noise(12, 12, 5));
    picture.SmoothScores(3);
    EXPECT_FALSE(picture.MapShades.Cover(picture.Cells)) << "the reference smoothing leaves none";
}

// The shades at the limits themselves: a score equal to a limit is not
// above it. Flat grids keep their scores through the smoothing, so every
// inner cell holds the score given; 3 to 14 columns put it both in the
// shades made four at a time and in those made one by one.
TEST(SmoothScores, ShadesAtTheLimitsAreThoseOfTheScoresAboveThem) {
    const struct {
        double score;
        uint8_t shade;  // 0 green, 1 yellow, 2 red
    } cases[] = {
        {0x1.9999999999998p+1, 2},  // two steps below 3.2
        {0x1.9999999999999p+1, 2},  // the largest double not above 3.2: the yellow limit
        {0x1.999999999999ap+1, 1},  // the double nearest 3.2, above it
        {0x1.1333333333333p+2, 1},  // the double nearest 4.3, below it: the green limit
        {0x1.1333333333334p+2, 0},
        {0.0, 2},
        {29.0, 0},
    };
    for (const auto& c : cases)
        for (int columns = 3; columns <= 14; ++columns) {
            TSharpPic picture;
            SetScores(picture, Scores(5, std::vector<double>(static_cast<size_t>(columns), c.score)));
            picture.SmoothScores(3);
            ASSERT_TRUE(picture.MapShades.Cover(picture.Cells));
            const ZeroedBuffer<uint8_t>& shades = picture.MapShades.shades;
            EXPECT_EQ(std::count(shades.begin(), shades.end(), c.shade), 3 * (columns - 2))
                << std::hexfloat << c.score << ", " << columns << " columns";
        }
}

}  // namespace
}  // namespace orlenta
