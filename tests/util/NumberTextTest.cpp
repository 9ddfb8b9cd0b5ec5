#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "util/func.h"

namespace orlenta {
namespace {

struct FormatCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, RoundsHalfUpOnEighteenSignificantDigits) {
    const FormatCase cases[] = {
        {2.25, 1, "2.3"},
        {2.15, 1, "2.1"},  // 2.14999999999999991...
        {2.45, 1, "2.5"},  // 2.45000000000000018...
        {1.95, 1, "1.9"},  // 1.94999999999999996...
        {4.125, 2, "4.13"},
        {4.135, 2, "4.13"},    // 4.13499999999999979...
        {1.0585, 3, "1.059"},  // 1.05849999999999999644... shows as 1.05850000000000000
        {12.25, 1, "12.3"},
        {0, 1, "0.0"},
        {6, 2, "6.00"},
        {4.5, 2, "4.50"},
        {1, 2, "1.00"},
        {9.96, 1, "10.0"},      // the carry adds a digit
        {99.995, 2, "100.00"},  // 99.99500000000000454...
        {0.05, 1, "0.1"},
        {0.04, 1, "0.0"},
        {0.004, 1, "0.0"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {-2.25, 1, "-2.3"},
        {-0.04, 1, "0.0"},  // no "-0.0"
        {-0.0, 1, "0.0"},
        {123456789.125, 2, "123456789.13"},
        {1e20, 1, "100000000000000000000.0"},
        {0.1, 20, "0.10000000000000000600"},  // digits past the 18th are zeros
        {3.7, -3, "4"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
    }
}

TEST(FormatFixed, NonFiniteValuesHaveWords) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 1), "NAN");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 1), "INF");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 1), "-INF");
}

TEST(FormatFixed, MinimumWidthPadsOnTheLeft) {
    EXPECT_EQ(FormatFixed(4.5, 2, 4), "4.50");
    EXPECT_EQ(FormatFixed(4.5, 1, 4), " 4.5");
    EXPECT_EQ(FormatFixed(-4.5, 1, 6), "  -4.5");
    EXPECT_EQ(FormatFixed(12.25, 2, 4), "12.25");
    EXPECT_EQ(FormatFixed(4.5, 1, 0), "4.5");
}

struct ReadCase {
    const char* text;
    bool ok;
    double value;
};

TEST(TryReadFloat, AcceptsOnlyPlainDecimalNumbersBetweenBlanks) {
    const ReadCase cases[] = {
        {"4.5 ", true, 4.5},    {"6 ", true, 6},          {"1e0 ", true, 1},    {"-1 ", true, -1},
        {"+2", true, 2},        {"  3.25  ", true, 3.25}, {".5", true, 0.5},    {"5.", true, 5},
        {"-.5", true, -0.5},    {"1E+2", true, 100},      {"1e-2", true, 0.01}, {"0.1", true, 0.1},
        {"4.135", true, 4.135}, {"007", true, 7},         {"1e-400", true, 0},  // below the smallest double: zero
        {"abc ", false, 0},     {" ", false, 0},          {"", false, 0},       {"4,5 ", false, 0},
        {"1 2", false, 0},      {".", false, 0},          {"-", false, 0},      {"+-1", false, 0},
        {"--1", false, 0},      {"1e", false, 0},         {"1e+", false, 0},    {"e5", false, 0},
        {"1.2.3", false, 0},    {"1e5.5", false, 0},      {"0x10", false, 0},   {"inf", false, 0},
        {"nan", false, 0},      {"\t1", false, 0},        {"1e400", false, 0},  // beyond the largest double
        {"-1e400", false, 0},
    };
    for (const ReadCase& c : cases) {
        double value = -999;
        EXPECT_EQ(TryReadFloat(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(TryReadFloat, StopsAtAnEmbeddedNul) {
    double value = 0;
    EXPECT_FALSE(TryReadFloat(std::string("1\0"
                                          "2",
                                          3),
                              value));
}

TEST(TryReadFloat, ReadsTheNearestDouble) {
    double value = 0;
    ASSERT_TRUE(TryReadFloat("2.2250738585072014e-308", value));
    EXPECT_EQ(value, std::numeric_limits<double>::min());
    ASSERT_TRUE(TryReadFloat("1.7976931348623157e308", value));
    EXPECT_EQ(value, std::numeric_limits<double>::max());
    ASSERT_TRUE(TryReadFloat("-1e-400", value));
    EXPECT_TRUE(std::signbit(value));
}

// Puts the process locale back however the test ends.
class LocaleGuard {
public:
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() {
        std::setlocale(LC_ALL, saved_.c_str());
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    std::string saved_;
};

TEST(NumberText, CommaLocaleChangesNothing) {
    LocaleGuard guard;
    // scripts/test.sh makes the locale; without it this test cannot show anything.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale: run scripts/test.sh";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatFixed(3.7, 1), "3.7");
    EXPECT_EQ(FormatFixed(2.25, 1), "2.3");
    EXPECT_EQ(FormatFixed(4.5, 2, 4), "4.50");
    double value = 0;
    EXPECT_TRUE(TryReadFloat("4.5 ", value));
    EXPECT_EQ(value, 4.5);
    EXPECT_FALSE(TryReadFloat("4,5 ", value));
}

}  // namespace
}  // namespace orlenta
