#pragma once
// The steps of the scoring formula in double precision, each with a bound
// that tells when its double is certainly the one the extended-precision
// chain of FormulaSteps.h rounds to. Where the bound cannot tell, the
// caller runs the extended chain for that step instead.
//
// Why the test below is sound
// ---------------------------
// Write u = 2^-64 (half an ulp of the 64-bit significand, relative) and
// RN53, RN64 for rounding to nearest (ties to even) to 53 and 64 bits.
//
// 1. The decision. Each step of FormulaSteps.h ends in RN53(e), where e is
//    the extended chain's value; call X the exact real value of the same
//    expression on the same inputs (the doubles and bytes going in, the
//    constants as the extended values they are). Each step here returns a
//    double v, a rest r and a bound E with
//        |e - X| + |X - (v + r)| <= E,   so   |e - v| <= |r| + E =: w.
//    RoundsToValue checks that v + w and v - w, rounded to double, are
//    still v. If v + w rounds to v, then v + w lies at or below the
//    midpoint between v and the next double up (beyond it, RN53 would give
//    that neighbour); the same below. The true w is strictly smaller than
//    the computed one (see 5), so e lies strictly between the two midpoints
//    around v and RN53(e) = v, ties not arising. The two rounded sums find
//    the midpoints themselves, so a v that is a power of two (whose lower
//    neighbour is half as far) and a v of zero (w must then be below half
//    the smallest subnormal) need no case of their own.
//
// 2. A sum of products (x1, x3, x5, x6). The chain forms
//    T_j = RN64(c_j y_j) and S_1 = T_1, S_k = RN64(S_(k-1) + T_k), k = 2..n,
//    the negations exact. Each rounding is off by at most u times its
//    exact value, so
//        |S_n - X| <= u (sum_j |c_j y_j| + sum_(k>=2) |S_k|) (1 + 2u).
//    Here each c_j = hi_j + lo_j exactly (hi_j the nearest double; the
//    64-bit significand leaves lo_j at most 11 bits, |lo_j| <= 2^-53 |c_j|).
//    hi_j y_j = p_j + f_j exactly (p_j = RN53(hi_j y_j), f_j by one fused
//    multiply-add); lo_j y_j is rounded once, an error of at most
//    2^-106 |c_j y_j|. The p_j are summed by TwoSum, s_k + t_k = s_(k-1) + p_j
//    exactly, and the small parts t_k, f_j and lo_j y_j in a plain double
//    sum. So X = s_n + (the exact small sum), and v + r = s_n + (the rounded
//    small sum) exactly (a last TwoSum). Every small part is at most
//    2^-53 (|p_j| + |s_k|), so their sum is at most 2^-51 (M + P), with
//        M = sum_j |p_j|,   P = sum_(k>=2) |s_k|;
//    the small sum takes 3n - 2 <= 16 additions, each off by at most 2^-53
//    times that, and the n <= 6 products lo_j y_j at most 2^-106 |c_j y_j|
//    each: together less than 2^-99 (M + P). So |X - (v + r)| < 2^-99 (M + P).
//    |S_k| is within 2^-48 (M + P) of |s_k| (the chain's partial sum is
//    within 2k u (M + P) of the exact one, s_k within 2^-51 (M + P)), and
//    |c_j y_j| <= |p_j| (1 + 2^-51). Adding up,
//        E = 2^-64 (1 + 2^-44) (M + P) + 2^-99 (M + P)
//          <= kSumUnit (M + P),   kSumUnit = 2^-64 (1 + 2^-30).
//
//    x1, whose inputs are all bytes, needs no fused multiply-add: each of
//    its constants is cut into a, a multiple of 2^-44 (41 bits at most),
//    and b = c - a, a multiple of 2^-71 below 2^-44 (the constants lie
//    between 2^-8 and 2^-3, so their last bit is at 2^-71 or above). A
//    byte times a is exact, and so is every partial sum of those products:
//    multiples of 2^-44 below 2^7 (255 times the constants' sum, 0.282).
//    A byte times b is exact, and so is their sum: multiples of 2^-71 below
//    6 * 255 * 2^-44 < 2^-33. So X = A + B exactly, v + r = A + B by TwoSum.
//    With M and P taken over the products with a and A's partial sums,
//    |b| < 2^-35 |a| moves them by less than 2^-32 (M + P), so the bound
//    above holds as it is.
//
// 3. The squash q = x / (|x| + a). The chain forms D = RN64(|x| + a) and
//    Q = RN64(x / D): Q = X (1 + d2) / (1 + d1) with |d1|, |d2| <= u, so
//    |Q - X| <= 2u (1 + 2u) |X|. Here a = ah + al as in 2, Dh + De = |x| + ah
//    by TwoSum, Dl = RN53(De + al) (|De + al| <= 2^-52 Dh), R = RN53(1 / Dh),
//    q0 = RN53(x R) (within 2^-51 of x / Dh, relative), the remainder
//    x - q0 Dh by a fused multiply-add (at most 2^-51 |x|, rounded once),
//    and q1 = (remainder - q0 Dl) R. X is x / Dh times
//    1 / (1 + e), e = (De + al) / Dh; to second order in e and in the
//    remainder, the roundings of Dl, q0 Dl, the difference, R and the last
//    product, and the terms dropped, each cost at most 2^-103 |q0| (nine
//    and a half 2^-104 |q0| together), so |q0 + q1 - X| <= 2^-100 |q0|, and
//    |X| <= |q0| (1 + 2^-49). So
//        E = 2u (1 + 2^-48) |q0| + 2^-100 |q0| <= kSquashUnit |q0|,
//        kSquashUnit = 2^-63 (1 + 2^-30).
//    One division instead of two: the quotient need not be the rounded one,
//    only close to it, since the bound covers its error.
//
// 4. The square of x6. The chain forms RN53(RN64(x * x)). Here p = RN53(x x)
//    and f = x x - p exactly by a fused multiply-add, so X = p + f and
//        E = u |p + f| <= 2^-64 (1 + 2^-52) |p| <= kSquareUnit |p|,
//        kSquareUnit = 2^-64 (1 + 2^-30).
//    The scaling by 300 needs no bound: the square has 53 significant bits
//    and 300 seven (100101100 in binary), so the extended product is exact
//    and its rounding to double is the double product.
//
// 5. Small numbers and the rounding of the bounds. Below 2^-969 a fused
//    multiply-add or a product may lose bits to underflow, at most 2^-1075
//    each (a sum is exact there, and TwoSum is exact in any case); a few of
//    those are far below kFloor = 2^-1000, which every bound of a step with
//    a nonzero input gets on top. A step whose inputs are all zero gives
//    exact zeros and settles at zero with a bound of zero. M, P and the
//    bounds are sums and products of a few non-negative doubles, each
//    rounded down by at most 2^-53 relative (above kFloor); the factor
//    kRoundUp = 1 + 2^-40 in RoundsToValue more than makes up for them.
//
// The branch: x4 serves only to choose the branch of s5, by comparison with
// a bracket of doubles (SharpnessFormulaFast.h). Its inputs are bounded:
// |s2| < pi / 2, |s3| < 1, R, d5 and d0 at most 255, so M <= 274 and
// M + P <= 6 M < 2^11. x4 in plain double, each product and sum rounded to
// 53 bits and the constants to their nearest doubles, is within
// 2^-52 (M + P) < 2^-41 of X, and the chain within 2^-64 (M + P) < 2^-53:
// kBranchReach = 2^-40 covers both. If x4 + kBranchReach is still below the
// bracket's low end, the chain's x4 is below it too, and its double at most
// the low end, which takes the red branch; the same at the high end. In
// between, the extended chain and the arctangent decide.
//
// The constants above are checked against a 113-bit reckoning in
// tests/analysis/FormulaInDoubleTest.cpp.
#include <cmath>

namespace orlenta::formula {

constexpr double kSumUnit = 0x1.0000000400000p-64;     // 2^-64 (1 + 2^-30)
constexpr double kSquashUnit = 0x1.0000000400000p-63;  // 2^-63 (1 + 2^-30)
constexpr double kSquareUnit = 0x1.0000000400000p-64;  // 2^-64 (1 + 2^-30)
constexpr double kBranchReach = 0x1p-40;
constexpr double kFloor = 0x1p-1000;
constexpr double kRoundUp = 0x1.0000000001000p+0;  // 1 + 2^-40

// A long double constant as the unevaluated sum hi + lo of two doubles.
struct Split {
    double hi, lo;
};
constexpr Split SplitOf(long double k) {
    const double hi = static_cast<double>(k);
    return {hi, static_cast<double>(k - static_cast<long double>(hi))};
}
constexpr Split Negated(Split s) { return {-s.hi, -s.lo}; }

// kFloor where the step has a nonzero input (Magnitude > 0), else zero.
inline double FloorUnlessZero(double magnitude) { return magnitude != 0 ? kFloor : 0.0; }

// a + b = sum + err exactly, whatever the magnitudes (Knuth).
struct TwoSumResult {
    double sum, err;
};
inline TwoSumResult TwoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// A step's value in double: value + rest approximates the exact value, and
// Bound covers its distance from the extended chain's value.
struct Approximation {
    double value, rest, bound;
};

// Whether every real within |Rest| + Bound of Value rounds to Value.
inline bool RoundsToValue(const Approximation& a) {
    const double reach = (std::fabs(a.rest) + a.bound) * kRoundUp;
    return (a.value + reach == a.value) & (a.value - reach == a.value);
}

// sum_j c_j y_j, in the chain's order.
template <int N>
inline Approximation SumOfProducts(const Split (&c)[N], const double (&y)[N]) {
    double s = c[0].hi * y[0];
    double small = std::fma(c[0].hi, y[0], -s) + c[0].lo * y[0];
    double magnitudes = std::fabs(s), partials = 0;
    for (int j = 1; j < N; ++j) {
        const double p = c[j].hi * y[j];
        const double f = std::fma(c[j].hi, y[j], -p);
        const TwoSumResult t = TwoSum(s, p);
        s = t.sum;
        small += t.err + f + c[j].lo * y[j];
        magnitudes += std::fabs(p);
        partials += std::fabs(s);
    }
    const TwoSumResult v = TwoSum(s, small);
    return {v.sum, v.err, kSumUnit * (magnitudes + partials) + FloorUnlessZero(magnitudes)};
}

// A constant cut for products with bytes: Whole a multiple of 2^-44, Part
// the rest (see 2).
struct ByteSplit {
    double whole, part;
};
constexpr ByteSplit ByteSplitOf(long double k) {
    const long double whole = static_cast<long double>(static_cast<long long>(k * 0x1p44L)) * 0x1p-44L;
    return {static_cast<double>(whole), static_cast<double>(k - whole)};
}
constexpr ByteSplit Negated(ByteSplit s) { return {-s.whole, -s.part}; }

// sum_j c_j y_j for bytes y_j (as doubles), in the chain's order.
template <int N>
inline Approximation SumOfByteProducts(const ByteSplit (&c)[N], const double (&y)[N]) {
    double whole = c[0].whole * y[0], part = c[0].part * y[0];
    double magnitudes = std::fabs(whole), partials = 0;
    for (int j = 1; j < N; ++j) {
        const double p = c[j].whole * y[j];
        whole += p;
        part += c[j].part * y[j];
        magnitudes += std::fabs(p);
        partials += std::fabs(whole);
    }
    const TwoSumResult v = TwoSum(whole, part);
    return {v.sum, v.err, kSumUnit * (magnitudes + partials)};
}

// x / (|x| + a).
inline Approximation Squash(double x, Split a) {
    const TwoSumResult d = TwoSum(std::fabs(x), a.hi);
    const double low = d.err + a.lo;
    const double reciprocal = 1.0 / d.sum;
    const double q0 = x * reciprocal;
    const double remainder = std::fma(-q0, d.sum, x);
    const double q1 = (remainder - q0 * low) * reciprocal;
    const TwoSumResult v = TwoSum(q0, q1);
    return {v.sum, v.err, kSquashUnit * std::fabs(q0) + FloorUnlessZero(x)};
}

// x * x.
inline Approximation Square(double x) {
    const double p = x * x;
    return {p, std::fma(x, x, -p), kSquareUnit * p + FloorUnlessZero(x)};
}

// sum_j c_j y_j in plain double, in the chain's order, for x4.
template <int N>
inline double RoughSumOfProducts(const Split (&c)[N], const double (&y)[N]) {
    double s = c[0].hi * y[0];
    for (int j = 1; j < N; ++j) s += c[j].hi * y[j];
    return s;
}

}  // namespace orlenta::formula
