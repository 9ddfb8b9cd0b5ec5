#include <gtest/gtest.h>

#include <vector>

#include "AnalysisFixtures.h"
#include "batch/PictSt.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using test::SetSource;

struct WidthCase {
    int width;
    std::vector<int32_t> centres;
};

TEST(BuildGrid, ColumnCentresFollowTheWidth) {
    const WidthCase cases[] = {
        {3, {}}, {5, {}}, {6, {1}}, {7, {1}}, {8, {1}}, {9, {1, 4}}, {11, {1, 4}}, {12, {1, 4, 7}},
    };
    for (const WidthCase& c : cases) {
        TSharpPic picture;
        SetSource(picture, c.width, 9);
        picture.BuildGrid();
        EXPECT_EQ(picture.ColumnCentres, c.centres) << "width " << c.width;
        EXPECT_EQ(picture.RowCentres, (std::vector<int32_t>{1, 4})) << "width " << c.width;
        EXPECT_EQ(picture.Cells.Rows(), 2);
        EXPECT_EQ(picture.Cells.Columns(), static_cast<int>(c.centres.size()));
    }
}

TEST(BuildGrid, WorkBoxSizedPictureHas399By299Cells) {
    TSharpPic picture;
    SetSource(picture, 1200, 900);
    picture.BuildGrid();
    ASSERT_EQ(picture.ColumnCentres.size(), 399u);
    ASSERT_EQ(picture.RowCentres.size(), 299u);
    EXPECT_EQ(picture.ColumnCentres.front(), 1);
    EXPECT_EQ(picture.RowCentres.front(), 1);
    EXPECT_EQ(picture.ColumnCentres.back(), 1195);
    EXPECT_EQ(picture.RowCentres.back(), 895);
    EXPECT_EQ(picture.Cells.Count(), 119301u);
}

TEST(BuildGrid, NewGridHoldsZerosEvenAfterAnEarlierAnalysis) {
    TSharpPic picture;
    SetSource(picture, 12, 12);
    picture.BuildGrid();
    picture.Cells[1][1].Score = 7;
    picture.Cells[1][1].dRGB[4] = 9;
    picture.BuildGrid();
    for (const CellSample& cell : picture.Cells) {
        EXPECT_EQ(cell.Score, 0.0);
        for (uint8_t d : cell.dRGB) EXPECT_EQ(d, 0);
    }
}

TEST(BuildGrid, PictureBelowOneStepIsARangeError) {
    const int sizes[][2] = {{2, 900}, {900, 2}, {0, 0}, {1, 10}, {10, 0}};
    for (const auto& size : sizes) {
        TSharpPic picture;
        SetSource(picture, size[0], size[1]);
        try {
            picture.BuildGrid();
            ADD_FAILURE() << size[0] << " x " << size[1] << " gave a grid";
        } catch (const RangeError& e) {
            EXPECT_NE(std::string(e.what()).find("too small"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::to_string(size[0]) + " x " + std::to_string(size[1])),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(picture.Cells.Empty());
    }
}

}  // namespace
}  // namespace orlenta
