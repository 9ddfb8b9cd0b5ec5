#include "imaging/resample/AxisTables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "imaging/resample/CubicResampler.h"

namespace orlenta::fit {

namespace {

// The weight runs of one target pixel's entries Begin .. End - 1.
void AddRun(AxisTable& table, int32_t begin, int32_t end) {
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t e = begin; e < end; ++e) {
        low = std::min(low, table.source[e]);
        high = std::max(high, table.source[e]);
    }
    if (begin == end) low = high = 0;
    const int32_t length = (high - low + 1 + kGroup - 1) / kGroup * kGroup;
    const size_t at = table.runWeight.size();
    table.runWeight.resize(at + static_cast<size_t>(length), 0);
    for (int32_t e = begin; e < end; ++e)
        table.runWeight[at + static_cast<size_t>(table.source[e] - low)] += table.weight[e];
    table.first.push_back(low);
    table.runStart.push_back(static_cast<int32_t>(table.runWeight.size()));
    table.runReach = std::max(table.runReach, low + length - 1 - high);
}

AxisTable MakeAxis(int32_t sourceSize, int32_t targetSize) {
    AxisTable table;
    const std::vector<CubicWeightList> lists = CubicAxisWeights(sourceSize, targetSize);
    size_t entries = 0;
    for (const CubicWeightList& list : lists) entries += list.size();
    table.source.reserve(entries);
    table.weight.reserve(entries);
    table.start.reserve(lists.size() + 1);
    table.start.push_back(0);
    for (const CubicWeightList& list : lists) {
        int64_t absSum = 0;
        for (const CubicWeight& entry : list) {
            table.source.push_back(entry.Source);
            table.weight.push_back(entry.Weight);
            absSum += std::abs(int64_t{entry.Weight});
        }
        table.largestAbsSum = std::max(table.largestAbsSum, absSum);
        table.start.push_back(static_cast<int32_t>(table.source.size()));
    }
    table.runStart.push_back(0);
    for (size_t i = 0; i + 1 < table.start.size(); ++i) AddRun(table, table.start[i], table.start[i + 1]);
    return table;
}

}  // namespace

// The tables of the last few axes made: one picture's fits ask for the same
// two several times over (the checks, the fit, the map), and each making
// allocates a weight list per target pixel.
std::shared_ptr<const AxisTable> Axis(int32_t sourceSize, int32_t targetSize) {
    constexpr size_t kKept = 6;
    using Entry = std::pair<std::pair<int32_t, int32_t>, std::shared_ptr<const AxisTable>>;
    static std::mutex lock;
    static std::vector<Entry> recent;  // the most recently asked for last
    const std::pair key{sourceSize, targetSize};
    {
        std::lock_guard hold(lock);
        const auto found = std::find_if(recent.begin(), recent.end(), [&](const Entry& e) { return e.first == key; });
        if (found != recent.end()) {
            std::rotate(found, found + 1, recent.end());
            return recent.back().second;
        }
    }
    auto table = std::make_shared<const AxisTable>(MakeAxis(sourceSize, targetSize));
    std::lock_guard hold(lock);
    recent.emplace_back(key, table);
    if (recent.size() > kKept) recent.erase(recent.begin());
    return table;
}

bool FitsIn32Bits(const AxisTable& columns, const AxisTable& rows) {
    return 255 * columns.largestAbsSum * rows.largestAbsSum < (int64_t{1} << 31);
}

}  // namespace orlenta::fit
