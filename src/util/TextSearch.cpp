// FindReplace and LCS. Both speak of positions counted from 1 and keep every
// step of their search, quirks included: the start-up self-test pins their
// exact results, and the training data made with them must stay comparable.
#include <algorithm>
#include <cstdint>

#include "util/FuncStart.h"
#include "util/TextSearch.h"

namespace orlenta {
namespace {

// Position (from 1) of the first occurrence of x in t that begins at from or
// later; 0 when there is none, when x is empty or from lies outside t.
int64_t Search(const std::string& t, const std::string& x, int64_t from) {
    if (x.empty() || from < 1 || from > static_cast<int64_t>(t.size())) return 0;
    const std::size_t found = t.find(x, static_cast<std::size_t>(from - 1));
    return found == std::string::npos ? 0 : static_cast<int64_t>(found) + 1;
}

bool OccursIn(const std::string& t, const std::string& x) { return Search(t, x, 1) != 0; }

// Up to count characters of s from position pos (from 1).
std::string Copy(const std::string& s, int64_t pos, int64_t count) {
    const auto size = static_cast<int64_t>(s.size());
    if (pos < 1 || pos > size || count <= 0) return {};
    return s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(std::min(count, size - pos + 1)));
}

}  // namespace

std::string FindReplace(const std::string& s, const std::string& find, const std::string& replace) {
    if (find.empty()) return {};
    std::string t = s;
    int64_t p = Search(t, find, 1);
    int64_t count = 0;
    while (p != 0) {
        t.replace(static_cast<std::size_t>(p - 1), find.size(), replace);
        // Resuming at the inserted text means a Replace that contains Find is
        // replaced again; the limit is what ends that.
        p = Search(t, find, p);
        if (++count > FindReplaceLimit) break;
    }
    return t;
}

namespace {

// The scan state of LCS; positions from 1 into a.
struct LcsScan {
    const std::string& a;
    const std::string& b;
    int64_t lenA;
    int64_t best = -1;
    int64_t step;
    std::string result;

    // Widens [l, r] around the probe at i (found in b at p) as far as the
    // grown texts still occur in b.
    void Grow(const std::string& probe, int64_t p, int64_t& l, int64_t& r) const {
        std::string cur = probe;
        while (l > 1) {
            --l;
            cur.insert(cur.begin(), a[static_cast<std::size_t>(l - 1)]);
            if (!OccursIn(b, cur)) {
                ++l;
                break;
            }
        }
        cur = probe;
        for (;;) {
            ++r;
            cur.push_back(a[static_cast<std::size_t>(r - 1)]);
            if (Search(b, cur, p) == 0) {
                --r;
                break;
            }
            if (r == lenA) break;
        }
    }

    // The longest (then leftmost) text of two or more characters of a[l..r]
    // that occurs in b; r is moved to its end. Length 1 and an empty text
    // when there is none.
    int64_t SearchWindow(int64_t l, int64_t& r, std::string& found) const {
        for (int64_t n = r - l + 1; n >= 2; --n) {
            for (int64_t k = l; k <= r - n + 1; ++k) {
                std::string piece = Copy(a, k, n);
                if (OccursIn(b, piece)) {
                    found = std::move(piece);
                    r = k + n - 1;
                    return n;
                }
            }
        }
        found.clear();
        return 1;
    }

    // One probe at i; returns the next i.
    int64_t Probe(int64_t i) {
        const std::string probe = Copy(a, i, step);
        const int64_t p = Search(b, probe, 1);
        if (p == 0) return i + step;

        int64_t l = i;
        int64_t r = i + step - 1;
        if (r >= lenA) r = lenA - 1;  // one short of the end: the self-test's results depend on it
        Grow(probe, p, l, r);

        std::string found;
        int64_t foundLen = -1;
        if (r - l > best) foundLen = SearchWindow(l, r, found);

        if (foundLen <= best) return i + step;
        best = foundLen;
        result = std::move(found);
        step = std::max(step, (best + 1) / 2);
        return r;
    }
};

}  // namespace

std::string LCS(const std::string& a, const std::string& b, int32_t minLen) {
    // A length below 1 would give an empty probe that never advances.
    const int64_t minimum = std::max<int64_t>(minLen, 1);
    const auto lenA = static_cast<int64_t>(a.size());
    if (lenA < minimum || static_cast<int64_t>(b.size()) < minimum) return {};

    LcsScan scan{a, b, lenA, -1, (minimum + 1) / 2, {}};
    int64_t i = 1;
    while (i <= lenA) i = scan.Probe(i);
    return scan.result;
}

}  // namespace orlenta
