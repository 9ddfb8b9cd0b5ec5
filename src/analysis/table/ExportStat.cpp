#include "analysis/table/ExportStat.h"

#include <QFile>
#include <charconv>
#include <cmath>

#include "analysis/table/TableAppend.h"
#include "util/func.h"

namespace orlenta {

namespace {

constexpr int kMaxRatingChars = 4;  // the blank included: "4.5 ", "6 "
constexpr double kLowestRating = 0.0;
constexpr double kHighestRating = 6.0;
constexpr int kUpperPercent = 15;
constexpr int kLowerPercent = 50;

// Percent of N cells, in extended precision and in this order (N / 100
// first), rounded half to even: for 59 cells half is 29, for 210 cells 15 %
// is 31.
long double ShareOf(int64_t n, int percent) { return nearbyintl(static_cast<long double>(n) / 100 * percent); }

void AppendNumber(std::string& out, unsigned value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.push_back('|');
    out.append(digits, end);
}

}  // namespace

std::optional<double> ReadRating(const QString& fileName) {
    const qsizetype blank = fileName.indexOf(QLatin1Char(' '));
    if (blank < 0 || blank + 1 > kMaxRatingChars) return std::nullopt;
    const std::string text = QFile::encodeName(fileName.left(blank + 1)).toStdString();
    double rating = 0;
    if (!TryReadFloat(text, rating)) return std::nullopt;
    // Written this way round so that a NaN is refused as well.
    if (!(rating >= kLowestRating && rating <= kHighestRating)) return std::nullopt;
    return rating + 0.0;  // "-0" is rated 0.00, not -0.00
}

DetailHistogram CountDetailSums(const CellGrid& cells) {
    DetailHistogram histogram{};
    for (const CellSample& cell : cells) ++histogram[DetailSum(cell)];
    return histogram;
}

// The running totals are compared with the shares strictly: a bound is the
// first sum at which more cells than the share have been passed.
DetailBounds FindDetailBounds(const DetailHistogram& histogram, int64_t n) {
    DetailBounds bounds;
    const long double upperShare = ShareOf(n, kUpperPercent);
    int64_t total = 0;
    for (int s = static_cast<int>(histogram.size()) - 1; s >= 0; --s) {
        total += histogram[s];
        if (total > upperShare) {
            bounds.Upper = s;
            break;
        }
    }
    const long double lowerShare = ShareOf(n, kLowerPercent);
    total = 0;
    for (int s = 0; s < static_cast<int>(histogram.size()); ++s) {
        total += histogram[s];
        if (total > lowerShare) {
            bounds.Lower = s;
            break;
        }
    }
    return bounds;
}

std::string StatTableHeader() {
    std::string header = "|R|G|B";
    for (int k = 0; k <= 8; ++k) header += "|dRGB[" + std::to_string(k) + "]";
    header += "|Ocenka|\r\n";
    for (int k = 0; k < 13; ++k) header += "|Numeric";
    header += "|\r\n";
    for (int k = 0; k < 12; ++k) header += "|3";
    header += "|4.1|\r\n";
    header += "||||||||||\r\n";
    return header;
}

std::string StatRatingText(double rating) {
    std::string text = FormatFixed(rating, 2);
    if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
    return text;
}

void AppendStatRow(std::string& out, const CellSample& cell, const std::string& ratingText) {
    AppendNumber(out, cell.R);
    AppendNumber(out, cell.G);
    AppendNumber(out, cell.B);
    for (uint8_t d : cell.dRGB) AppendNumber(out, d);
    out.push_back('|');
    out += ratingText;
    out += "|\r\n";
}

void ExportStat(const QString& fileName, const CellGrid& cells, const std::string& tableName) {
    const std::optional<double> rating = ReadRating(fileName);
    if (!rating) return;
    const DetailHistogram histogram = CountDetailSums(cells);
    const DetailBounds bounds = FindDetailBounds(histogram, static_cast<int64_t>(cells.Count()));

    const std::string ratingText = StatRatingText(*rating);
    std::string rows;
    for (const CellSample& cell : cells) {
        const int s = DetailSum(cell);
        if (bounds.Lower <= s && s <= bounds.Upper) AppendStatRow(rows, cell, ratingText);
    }
    AppendToTable(tableName, StatTableHeader(), rows);
}

}  // namespace orlenta
