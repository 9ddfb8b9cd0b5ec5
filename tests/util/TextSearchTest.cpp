#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "util/func.h"

namespace orlenta {
namespace {

struct FindReplaceCase {
    std::string s, find, replace, expected;
};

TEST(FindReplace, ReplacesAndRescansFromTheInsertedText) {
    const FindReplaceCase cases[] = {
        {"123", "2", "8", "183"}, {"11234", "2", "89", "118934"}, {"21232", "2", "", "13"},
        {"abb", "ab", "a", "a"},  // the inserted 'a' and the next 'b' match again
        {"x", "", "y", ""},       // an empty Find empties the result
        {"", "a", "b", ""},       {"abc", "abcd", "z", "abc"},    {"aXbXc", "X", "--", "a--b--c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindReplace(c.s, c.find, c.replace), c.expected)
            << "FindReplace(\"" << c.s << "\", \"" << c.find << "\", \"" << c.replace << "\")";
    }
}

TEST(FindReplace, AReplaceContainingFindStopsAfter4001Replacements) {
    EXPECT_EQ(FindReplace("a", "a", "aa"), std::string(4002, 'a'));
    EXPECT_EQ(FindReplace("xay", "a", "ab"), "xa" + std::string(4001, 'b') + "y");
}

// Windows-1251 bytes of a text of ASCII and the Cyrillic letters А..я.
std::string Cp1251(const char* utf8) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
        if (*p < 0x80) {
            out.push_back(static_cast<char>(*p++));
            continue;
        }
        const unsigned code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        if (code < 0x410 || code > 0x44F) throw std::invalid_argument("not in А..я");
        out.push_back(static_cast<char>(0xC0 + (code - 0x410)));
        p += 2;
    }
    return out;
}

struct LcsCase {
    std::string a, b;
    int32_t minLen;
    std::string expected;
};

TEST(Lcs, FindsTheCommonTextTheWayTheProbeScanDoes) {
    const LcsCase cases[] = {
        {"ioppp900000000000000", "ioppp0jnbt0000", 4, "ioppp"},
        {"abxy", "abzw", 3, "ab"},  // shorter than MinLen
        {"abcd", "xbcy", 4, ""},    // probes "ab" and "cd" both miss
        {"ab", "abc", 3, ""},       // A shorter than MinLen
        {"abc", "ab", 3, ""},       // B shorter than MinLen
        {"hello world", "say hello", 1, "hello"},
        {"abc", "xyz", 1, ""},  // never a single character
        {"a", "a", 1, ""},
        {"xxabyyabcd", "abcd", 2, "abcd"},  // a later, strictly longer find wins
        {"abXcd", "cdab", 2, "ab"},         // equally long: the first find stays
        {"", "abc", 1, ""},
        // The last probe's window stops one short of the end, so the "ab"
        // that ends A is never seen whole.
        {"xxxab", "abzz", 4, ""},
        // A one-letter window already sets Best to 1; from then on only
        // windows of three or more letters are searched, and "ac" is missed.
        {"abbcbcacca", "ac", 2, ""},
        // After "bbb" the probes grow to two letters and jump past "bbba".
        {"bbbbaa", "bbbabaaa", 1, "bbb"},
        // Within one window the leftmost of equally long texts wins.
        {"bbbabbb", "aba", 1, "ba"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LCS(c.a, c.b, c.minLen), c.expected)
            << "LCS(\"" << c.a << "\", \"" << c.b << "\", " << c.minLen << ")";
    }
}

TEST(Lcs, CyrillicSelfTestRowComparesWindows1251Bytes) {
    const std::string a = Cp1251("На опушке леса пасутся козы и коровы. А еще там были нули.");
    const std::string b =
        Cp1251("Русский богатырь выехал на опушку леса и оглядел луг: \"Тут пасутся козы и коровы!\"");
    const std::string expected = Cp1251(" пасутся козы и коровы");
    ASSERT_EQ(expected.size(), 22u);
    EXPECT_EQ(LCS(a, b, 11), expected);
}

TEST(Lcs, MinLenBelowOneStillEnds) {
    EXPECT_EQ(LCS("hello world", "say hello", 0), "hello");
    EXPECT_EQ(LCS("hello world", "say hello", -5), "hello");
}

TEST(FuncUnitStart, PassesItsSelfTestPutsBackThePointAndFixesTheSettings) {
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_NE(german, nullptr) << "no de_DE.UTF-8 locale: run scripts/test.sh";
    LogMinLevel = 7;
    FuncVersion = "x";
    ASSERT_NO_THROW(FuncUnitStart());
    EXPECT_STREQ(std::localeconv()->decimal_point, ".") << (german ? "de_DE was set" : "de_DE missing");
    EXPECT_EQ(LogMinLevel, 1);
    EXPECT_EQ(LogSizeLimit, 1000000);
    EXPECT_EQ(FuncVersion, "func 0.35 ( jun 07)");
    EXPECT_EQ(FindReplaceLimit, 4000);
}

}  // namespace
}  // namespace orlenta
