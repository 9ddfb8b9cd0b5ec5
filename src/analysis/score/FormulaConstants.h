#pragma once
// The trained constants of the scoring formula, shared by the plain and the
// fast evaluation so that both use the very same extended values.

namespace orlenta::formula {

// Each the extended value nearest to its decimal.
constexpr long double kX1d6 = 0.049740923347357L;
constexpr long double kX1d4 = 0.086351506199304L;
constexpr long double kX1d8 = 0.068120834200671L;
constexpr long double kX1B = 0.00404582754803L;
constexpr long double kX1d1 = 0.05040078867469L;
constexpr long double kX1d0 = 0.023100594296842L;

constexpr long double kX2d8 = 0.137444499213585L;
constexpr long double kX2d7 = 0.135158655497981L;

constexpr long double kX3s2 = 0.65793868844815L;
constexpr long double kX3s1 = 0.925589014293065L;

constexpr long double kX4s2a = 0.910167510600334L;
constexpr long double kX4R = 0.812307881613334L;
constexpr long double kX4d5 = 0.081099069929006L;
constexpr long double kX4d0 = 0.165029519974494L;
constexpr long double kX4s2b = 0.890500548270182L;

constexpr long double kRedBranchLimit = -1.555621275109154L;
constexpr long double kX5RedR = 0.020939763873103L;
constexpr long double kX5RedG = 0.00927214953333L;
constexpr long double kX5s3 = 0.256656699175168L;
constexpr long double kX5G = 0.005460691872393L;
constexpr long double kX5s2 = 0.082363964310466L;

constexpr long double kX6s3 = 0.18484458261748L;
constexpr long double kX6s1a = 0.55690325600023L;
constexpr long double kX6s1b = 0.764530710821164L;
constexpr long double kX6s1c = 0.146014106726743L;
constexpr long double kX6s5 = 0.066575854333717L;

constexpr long double kSoft = 0.5L;
constexpr long double kHard = 0.9L;
constexpr long double kScoreScale = 300.0L;

}  // namespace orlenta::formula
