// Finds cells whose extended-precision value at one step of the formula is
// a midpoint between two doubles (the rounding to double is a tie) or one
// extended ulp beside one, and prints them with the plain evaluation's
// score, as the table in FormulaInDoubleTest.cpp has them. The steps are
// the extended chains as FormulaSteps.h writes them, kept here unrounded.
//
// Built and run by hand from the repository's top folder:
//   g++ -std=c++20 -O2 -I src -o /tmp/midpoint_search
//       tests/analysis/reckoning/midpoint_search.cpp src/analysis/score/SharpnessFormula.cpp
//   /tmp/midpoint_search
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/score/FormulaSteps.h"
#include "analysis/score/SharpnessFormula.h"

using namespace orlenta;
using namespace orlenta::formula;

namespace {

// How far E lies from the nearer midpoint around its double, in ulps of the
// 64-bit significand.
long double MidpointDistance(long double e) {
    const double d = static_cast<double>(e);
    if (d == 0) return 1e9L;
    const long double up = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
    const long double down = (static_cast<long double>(d) + std::nextafter(d, -INFINITY)) / 2;
    int exponent = 0;
    frexpl(e, &exponent);
    return fminl(fabsl(e - up), fabsl(e - down)) / ldexpl(1.0L, exponent - 64);
}

}  // namespace

int main() {
    const char* names[] = {"x1", "s1", "x3", "x6", "square"};
    int ties[5] = {}, beside[5] = {};
    uint64_t state = 88172645463325252u;
    auto next = [&state] { return state ^= state << 13, state ^= state >> 7, state ^= state << 17; };
    for (long round = 0; round < 40'000'000; ++round) {
        const uint64_t r = next(), r2 = next();
        CellSample c;
        // Small differences as a photo's, now and then large ones.
        for (int k = 0; k < 9; ++k) {
            const int v = r >> (k * 6) & 63;
            c.dRGB[k] = static_cast<uint8_t>(r2 >> k & 1 ? v * 4 % 256 : v);
        }
        c.B = static_cast<uint8_t>(r2 >> 16), c.G = static_cast<uint8_t>(r2 >> 24),
        c.R = static_cast<uint8_t>(r2 >> 32);
        const long double d0 = c.dRGB[0], d1 = c.dRGB[1], d4 = c.dRGB[4], d6 = c.dRGB[6], d8 = c.dRGB[8], B = c.B;
        const long double x1 = -d6 * kX1d6 + d4 * kX1d4 + d8 * kX1d8 + B * kX1B - d1 * kX1d1 - d0 * kX1d0;
        const long double x1Double = static_cast<double>(x1);
        const long double s1 = x1Double / (fabsl(x1Double) + kSoft);
        const CellFormulaSteps f = EvaluateCell(c);
        const long double S1 = f.s1, S2 = f.s2, S3 = f.s3, S5 = f.s5;
        const long double x3 = kX3s2 * S2 + kX3s1 * S1;
        const long double x6 = kX6s3 * S3 + kX6s1a * S1 - kX6s1b * S1 + kX6s1c * S1 + kX6s5 * S5;
        const long double root = static_cast<double>(x6);
        const long double distances[5] = {MidpointDistance(x1), MidpointDistance(s1), MidpointDistance(x3),
                                          MidpointDistance(x6), MidpointDistance(root * root)};
        for (int k = 0; k < 5; ++k) {
            const bool tie = distances[k] < 0.25L && ties[k] < 2;
            const bool near = distances[k] > 0.75L && distances[k] < 1.25L && beside[k] < 2;
            if (!tie && !near) continue;
            ++(tie ? ties : beside)[k];
            std::printf("    {\"%s\", %s, MakeCell({%d, %d, %d, %d, %d, %d, %d, %d, %d}, %d, %d, %d), 0x%016llxu},\n",
                        names[k], tie ? "true" : "false", c.dRGB[0], c.dRGB[1], c.dRGB[2], c.dRGB[3], c.dRGB[4],
                        c.dRGB[5], c.dRGB[6], c.dRGB[7], c.dRGB[8], c.B, c.G, c.R,
                        static_cast<unsigned long long>(std::bit_cast<uint64_t>(CellScore(c))));
        }
        int found = 0;
        for (int k = 0; k < 5; ++k) found += ties[k] + beside[k];
        if (found == 20) break;
    }
    return 0;
}
