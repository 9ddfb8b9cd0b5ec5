// The build's tables of the formula's two-byte steps: every entry bit for
// bit the extended chain's value (the plain reference), and a few entries
// near values worked out apart from the program (Python's double atan and
// division on the same constants).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/score/FormulaSteps.h"
#include "analysis/score/FormulaTables.h"

namespace orlenta {
namespace {

using formula::kS2Table;
using formula::kS5RedTable;

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

TEST(FormulaTablesTest, EveryEntryIsTheExtendedChainsValue) {
    int wrongS2 = 0, wrongS5 = 0;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const unsigned i = first * 256 + second;
            if (Bits(kS2Table[i]) != Bits(formula::S2(first, second)) && wrongS2++ < 5)
                ADD_FAILURE() << "s2 of d7 " << first << ", d8 " << second << ": " << kS2Table[i];
            if (Bits(kS5RedTable[i]) != Bits(formula::S5Red(first, second)) && wrongS5++ < 5)
                ADD_FAILURE() << "s5 (red) of R " << first << ", G " << second << ": " << kS5RedTable[i];
        }
    }
    EXPECT_EQ(wrongS2, 0);
    EXPECT_EQ(wrongS5, 0);
}

TEST(FormulaTablesTest, EntriesSitWhereTheirBytesSay) {
    struct Case {
        const double* table;
        unsigned first, second;
        double expected;
    };
    const Case cases[] = {
        {kS2Table, 0, 1, -0.13658869113805486},   // arctan(-d8 * 0.137444499213585)
        {kS2Table, 1, 0, -0.13434454042945532},   // arctan(-d7 * 0.135158655497981)
        {kS2Table, 12, 200, -1.536458321350875},
        {kS2Table, 255, 255, -1.5564116871636733},
        {kS5RedTable, 0, 255, 0.7242983349814219},  // x / (|x| + 0.9), x = -R * 0.0209... + G * 0.0092...
        {kS5RedTable, 255, 0, -0.8557609043742216},
        {kS5RedTable, 128, 64, -0.6986814506809614},
    };
    for (const Case& c : cases) {
        const double value = c.table[c.first * 256 + c.second];
        EXPECT_NEAR(value, c.expected, 1e-14) << (c.table == kS2Table ? "s2 " : "s5 ") << c.first << ", " << c.second;
    }
    // Zero bytes: s2's argument is -0 - 0 = -0, whose sign survives the
    // arctangent; s5's is -0 + 0 = +0.
    EXPECT_EQ(Bits(kS2Table[0]), Bits(-0.0));
    EXPECT_EQ(Bits(kS5RedTable[0]), Bits(0.0));
}

}  // namespace
}  // namespace orlenta
