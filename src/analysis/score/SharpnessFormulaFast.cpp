#include "analysis/score/SharpnessFormulaFast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/score/FormulaSteps.h"
#include "analysis/score/FormulaTables.h"

namespace orlenta {

using namespace formula;

namespace {

constexpr long double kBracketWidth = 1e-7L;  // relative, on each side of the tangent
constexpr long double kMargin = 1e-12L;       // how far the bracket's arctangents keep off the threshold
constexpr int kBlock = 64;                    // cells whose steps go side by side

}  // namespace

const FastCellFormula& FastCellFormula::Instance() {
    static const FastCellFormula formula;
    return formula;
}

FastCellFormula::FastCellFormula() : s2_(kS2Table), s5Red_(kS5RedTable) {
    const long double tangent = tanl(kRedBranchLimit);
    low_ = static_cast<double>(tangent * (1 + kBracketWidth));
    high_ = static_cast<double>(tangent * (1 - kBracketWidth));
    const bool clear = atanl(low_) < kRedBranchLimit - kMargin && atanl(high_) > kRedBranchLimit + kMargin;
    if (!clear) {
        // A library whose arctangent is this far off decides every cell itself.
        low_ = -std::numeric_limits<double>::infinity();
        high_ = std::numeric_limits<double>::infinity();
    }
}

bool FastCellFormula::RedBranchByArcTan(double x4) { return RedBranch(ArcTanWide(x4)); }

double FastCellFormula::Score(const CellSample& cell) const {
    const double s1 = S1(cell);
    const double s2 = s2_[cell.dRGB[7] * 256u + cell.dRGB[8]];
    const double s3 = S3(s1, s2);
    const double x4 = X4(cell, s2, s3);
    const double s5 = RedBranchOf(x4) ? s5Red_[cell.R * 256u + cell.G] : S5Other(cell.G, s2, s3);
    return FinalScore(s1, s3, s5);
}

void FastCellFormula::ScoreCells(CellSample* cells, int count) const {
    if (Available(DoubleKernel::Avx512))
        ScoreCellsInDouble(cells, count, DoubleKernel::Avx512);
    else if (Available(DoubleKernel::Avx2))
        ScoreCellsInDouble(cells, count, DoubleKernel::Avx2);
    else
        ScoreCellsExtended(cells, count);
}

void FastCellFormula::ScoreCellsExtended(CellSample* cells, int count) const {
    double s1[kBlock], s2[kBlock], s3[kBlock], x4[kBlock], s5[kBlock];
    int others[kBlock];
    for (int first = 0; first < count; first += kBlock) {
        CellSample* block = cells + first;
        const int n = std::min(kBlock, count - first);
        for (int i = 0; i < n; ++i) {
            s1[i] = S1(block[i]);
            s2[i] = s2_[block[i].dRGB[7] * 256u + block[i].dRGB[8]];
        }
        for (int i = 0; i < n; ++i) s3[i] = S3(s1[i], s2[i]);
        for (int i = 0; i < n; ++i) x4[i] = X4(block[i], s2[i], s3[i]);
        // The branch is taken without a jump per cell (photos mix the two
        // branches too finely for a jump to be foreseen): every cell reads
        // the red table, and only the others are listed and worked out after.
        int otherCount = 0;
        bool unsure = false;
        for (int i = 0; i < n; ++i) {
            const bool below = x4[i]<low_, above = x4[i]> high_;
            unsure |= !below & !above;
            others[otherCount] = i;
            otherCount += !below;
            s5[i] = s5Red_[block[i].R * 256u + block[i].G];
        }
        if (unsure) otherCount = SettleBracket(x4, n, others);
        for (int k = 0; k < otherCount; ++k) {
            const int i = others[k];
            s5[i] = S5Other(block[i].G, s2[i], s3[i]);
        }
        for (int i = 0; i < n; ++i) block[i].Score = FinalScore(s1[i], s3[i], s5[i]);
    }
}

int FastCellFormula::SettleBracket(const double* x4, int n, int* others) const {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (!RedBranchOf(x4[i])) others[count++] = i;
    return count;
}

}  // namespace orlenta
