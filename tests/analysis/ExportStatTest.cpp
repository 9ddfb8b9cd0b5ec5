#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/table/ExportStat.h"
#include "batch/PictSt.h"
#include "common/TestFiles.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using test::TempFolder;

const std::string kHeader =
    "|R|G|B|dRGB[0]|dRGB[1]|dRGB[2]|dRGB[3]|dRGB[4]|dRGB[5]|dRGB[6]|dRGB[7]|dRGB[8]|Ocenka|\r\n"
    "|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|Numeric|"
    "Numeric|Numeric|\r\n"
    "|3|3|3|3|3|3|3|3|3|3|3|3|4.1|\r\n"
    "||||||||||\r\n";

const std::string kExampleRow = "|200|180|150|12|10|8|20|18|15|25|22|19|4.50|\r\n";

void SetExampleCell(CellSample& cell) {
    const uint8_t d[9] = {12, 10, 8, 20, 18, 15, 25, 22, 19};
    for (int k = 0; k < 9; ++k) cell.dRGB[k] = d[k];
    cell.R = 200;
    cell.G = 180;
    cell.B = 150;
}

// A grid of Rows x Columns cells whose detail sums (last three bytes) are
// given by Sum(index) in row order; the other bytes tell the cells apart.
template <typename SumOf>
void FillGrid(TSharpPic& picture, int rows, int columns, SumOf sumOf) {
    picture.Cells.Resize(rows, columns);
    int index = 0;
    for (CellSample& cell : picture.Cells) {
        const int sum = sumOf(index);
        cell.dRGB[6] = static_cast<uint8_t>(std::min(sum, 255));
        cell.dRGB[7] = static_cast<uint8_t>(std::min(std::max(sum - 255, 0), 255));
        cell.dRGB[8] = static_cast<uint8_t>(std::max(sum - 510, 0));
        cell.R = static_cast<uint8_t>(index);
        cell.G = static_cast<uint8_t>(index >> 8);
        ++index;
    }
}

// The row of a cell of FillGrid written out by hand: R is the cell's index,
// G and B 0, the first six differences 0, then the three parts of the sum.
std::string GridRow(int index, int d6, int d7, int d8, const std::string& rating) {
    return "|" + std::to_string(index) + "|0|0|0|0|0|0|0|0|" + std::to_string(d6) + "|" + std::to_string(d7) + "|" +
           std::to_string(d8) + "|" + rating + "|\r\n";
}

// kExampleRow with another rating.
std::string ExampleRow(const std::string& rating) {
    return "|200|180|150|12|10|8|20|18|15|25|22|19|" + rating + "|\r\n";
}

TEST(ExportStat, NewTableGetsTheHeaderAndTheRows) {
    TempFolder folder;
    TSharpPic picture;
    picture.FileName = QStringLiteral("4.5 beach.jpg");
    picture.Cells.Resize(1, 1);
    SetExampleCell(picture.Cells[0][0]);
    ExportStat(picture, folder.File("Stat.txt"));
    EXPECT_EQ(folder.Read("Stat.txt"), kHeader + kExampleRow);
}

TEST(ExportStat, RatingComesFromTheStartOfTheName) {
    struct Case {
        const char* name;
        const char* rating;  // nullptr: the table stays untouched
    };
    const Case cases[] = {
        {"4.5 beach.jpg", "4.50"},
        {"D:\\Photos\\4.5 beach.jpg", nullptr},
        {"/home/ann/Photos/4.5 beach.jpg", nullptr},
        {"6 x.jpg", "6.00"},
        {"0 x.jpg", "0.00"},
        {"-0 x.jpg", "0.00"},
        {"+2 x.jpg", "2.00"},
        {"1e0 x.jpg", "1.00"},
        {"6.5 x.jpg", nullptr},
        {"-1 x.jpg", nullptr},
        {"abc x.jpg", nullptr},
        {" x.jpg", nullptr},
        {"4,5 beach.jpg", nullptr},
        {"0.25 x.jpg", nullptr},  // the blank is the fifth character
        {"beach.jpg", nullptr},
        {"nan x.jpg", nullptr},
        {"inf x.jpg", nullptr},
        {"", nullptr},
        {"3 \u0416\u0443\u043a.jpg", "3.00"},
        {"\u0416 x.jpg", nullptr},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        TSharpPic picture;
        picture.FileName = QString::fromUtf8(c.name);
        picture.Cells.Resize(1, 1);
        SetExampleCell(picture.Cells[0][0]);
        ExportStat(picture, folder.File("Stat.txt"));
        const bool exists = std::filesystem::exists(folder.File("Stat.txt"));
        if (!c.rating) {
            EXPECT_FALSE(exists) << c.name;
            EXPECT_FALSE(ReadRating(picture.FileName).has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(exists) << c.name;
        EXPECT_EQ(folder.Read("Stat.txt"), kHeader + ExampleRow(c.rating)) << c.name;
    }
}

TEST(ExportStat, RatingColumnHasTwoDecimalsInFourCharacters) {
    EXPECT_EQ(StatRatingText(4.5), "4.50");
    EXPECT_EQ(StatRatingText(0), "0.00");
    EXPECT_EQ(StatRatingText(6), "6.00");
    EXPECT_EQ(StatRatingText(4.125), "4.13");
    EXPECT_EQ(StatRatingText(4.135), "4.13");  // just below 4.135 as a double
}

TEST(DetailBounds, SharesAreRoundedHalfToEvenInExtendedPrecision) {
    struct Case {
        int cells;
        int lower, upper;
    };
    // Every cell a different sum 0 .. N - 1: the bounds show the shares.
    const Case cases[] = {
        {59, 29, 49},     // half of 59 cells is 29, not 30
        {210, 105, 178},  // 15 % of 210 cells is 31, not 32
        {30, 15, 25},     // 15 % of 30 cells is exactly 4.5: 4
        {10, 5, 7},      {1, 0, 0}, {2, 1, 1},
    };
    for (const Case& c : cases) {
        DetailHistogram histogram{};
        for (int s = 0; s < c.cells; ++s) ++histogram[s];
        const DetailBounds bounds = FindDetailBounds(histogram, c.cells);
        EXPECT_EQ(bounds.Lower, c.lower) << c.cells << " cells";
        EXPECT_EQ(bounds.Upper, c.upper) << c.cells << " cells";
    }
}

TEST(ExportStat, OnlyCellsFromTheMedianToThe85thPercentileAreWritten) {
    TempFolder folder;
    TSharpPic picture;
    picture.FileName = QStringLiteral("2 x.jpg");
    FillGrid(picture, 2, 5, [](int index) { return 3 * (9 - index) + 300; });  // sums 327 down to 300
    ExportStat(picture, folder.File("Stat.txt"));
    // Sums in cell order: 327 324 321 318 315 312 309 306 303 300; Lower 315, Upper 321.
    const std::string expected = kHeader + "|2|0|0|0|0|0|0|0|0|255|66|0|2.00|\r\n" +
                                 "|3|0|0|0|0|0|0|0|0|255|63|0|2.00|\r\n" + "|4|0|0|0|0|0|0|0|0|255|60|0|2.00|\r\n";
    EXPECT_EQ(folder.Read("Stat.txt"), expected);
}

TEST(ExportStat, EqualSumsSelectEveryCell) {
    TempFolder folder;
    TSharpPic picture;
    picture.FileName = QStringLiteral("5 x.jpg");
    FillGrid(picture, 3, 4, [](int) { return 700; });
    const DetailBounds bounds = FindDetailBounds(CountDetailSums(picture.Cells), 12);
    EXPECT_EQ(bounds.Lower, 700);
    EXPECT_EQ(bounds.Upper, 700);
    ExportStat(picture, folder.File("Stat.txt"));
    std::string expected = kHeader;
    for (int index = 0; index < 12; ++index) expected += GridRow(index, 255, 255, 190, "5.00");
    EXPECT_EQ(folder.Read("Stat.txt"), expected);
}

TEST(ExportStat, EmptyGridCreatesTheHeaderOnly) {
    TempFolder folder;
    TSharpPic picture;
    picture.FileName = QStringLiteral("3 x.jpg");
    ExportStat(picture, folder.File("Stat.txt"));
    EXPECT_EQ(folder.Read("Stat.txt"), kHeader);
    ExportStat(picture, folder.File("Stat.txt"));
    EXPECT_EQ(folder.Read("Stat.txt"), kHeader);
}

TEST(ExportStat, LaterPicturesAppendWithoutHeader) {
    TempFolder folder;
    TSharpPic first;
    first.FileName = QStringLiteral("4.5 beach.jpg");
    first.Cells.Resize(1, 1);
    SetExampleCell(first.Cells[0][0]);
    TSharpPic second;
    second.FileName = QStringLiteral("1 y.jpg");
    FillGrid(second, 1, 1, [](int) { return 9; });
    ExportStat(first, folder.File("Stat.txt"));
    ExportStat(second, folder.File("Stat.txt"));
    EXPECT_EQ(folder.Read("Stat.txt"), kHeader + kExampleRow + "|0|0|0|0|0|0|0|0|0|9|0|0|1.00|\r\n");

    // A table made elsewhere is only appended to.
    folder.Write("Other.txt", "kept\r\n");
    ExportStat(first, folder.File("Other.txt"));
    EXPECT_EQ(folder.Read("Other.txt"), "kept\r\n" + kExampleRow);
}

TEST(ExportStat, TableThatCannotBeOpenedIsAnErrorAndNothingIsWritten) {
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory(folder.File("Stat.txt")));
    folder.Write("plain", "x");
    TSharpPic picture;
    picture.FileName = QStringLiteral("4.5 beach.jpg");
    picture.Cells.Resize(1, 1);
    SetExampleCell(picture.Cells[0][0]);
    const std::string tables[] = {folder.File("Stat.txt"), folder.File("plain/Stat.txt"),
                                  folder.File("missing/Stat.txt")};
    for (const std::string& table : tables) {
        try {
            ExportStat(picture, table);
            ADD_FAILURE() << table;
        } catch (const InOutError& e) {
            EXPECT_NE(e.Code(), 0) << table;
            EXPECT_NE(std::string(e.what()).find(table), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("Stat.txt")));
    EXPECT_EQ(folder.Read("plain"), "x");
}

TEST(ExportStat, FailedWriteIsAnError) {
    TSharpPic picture;
    picture.FileName = QStringLiteral("4.5 beach.jpg");
    picture.Cells.Resize(1, 1);
    SetExampleCell(picture.Cells[0][0]);
    try {
        ExportStat(picture, "/dev/full");
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.Code(), ENOSPC);
    }
}

// In a shared photo folder another user may put a link where the table
// goes: the rows must not land in whatever it points to.
TEST(ExportStat, TableThatIsALinkIsAnErrorNamingItAndIsLeftAsItIs) {
    TempFolder folder;
    folder.Write("target.txt", "someone else's file\n");
    ASSERT_EQ(::symlink(folder.File("target.txt").c_str(), folder.File("Stat.txt").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("nowhere.txt").c_str(), folder.File("Dangling.txt").c_str()), 0);
    TSharpPic picture;
    picture.FileName = QStringLiteral("4.5 beach.jpg");
    picture.Cells.Resize(1, 1);
    SetExampleCell(picture.Cells[0][0]);
    for (const char* name : {"Stat.txt", "Dangling.txt"}) {
        const std::string table = folder.File(name);
        try {
            ExportStat(picture, table);
            ADD_FAILURE() << name << ": no error";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.Code(), ELOOP) << name;
            EXPECT_EQ(std::string(e.what()), "Cannot open the table \"" + table +
                                                 "\": it is a symbolic link, and the rows are not written through it")
                << name;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(table)) << name;
    }
    EXPECT_EQ(folder.Read("target.txt"), "someone else's file\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere.txt")));
}

TEST(ExportStat, WriteStoppedPartWayLeavesTheTableAsItWas) {
    TempFolder folder;
    TSharpPic picture;
    picture.FileName = QStringLiteral("4 x.jpg");
    FillGrid(picture, 20, 20, [](int) { return 40; });  // 400 rows, about 18 KB
    const std::string before = kHeader + kExampleRow;
    folder.Write("Stat.txt", before);
    {
        test::FileSizeLimit limit(4096);
        EXPECT_THROW(ExportStat(picture, folder.File("Stat.txt")), InOutError);
        EXPECT_THROW(ExportStat(picture, folder.File("New.txt")), InOutError);
    }
    EXPECT_EQ(folder.Read("Stat.txt"), before);
    EXPECT_FALSE(std::filesystem::exists(folder.File("New.txt")));
}

}  // namespace
}  // namespace orlenta
