#include "imaging/FastResampler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/Bitmap32.h"
#include "imaging/CubicResampler.h"
#include "util/Parallel.h"
#include "util/TargetClones.h"

namespace orlenta {

namespace {

constexpr int kChannels = 4;
constexpr int64_t kFullScale = 255 * 65'536;

// The weight lists of one axis as flat arrays.
struct AxisTable {
    std::vector<int32_t> start;   // entries of target pixel i: start[i] .. start[i + 1] - 1
    std::vector<int32_t> source;  // source pixel of each entry
    std::vector<int32_t> weight;
    int64_t largestAbsSum = 0;    // the largest sum of |weight| of one target pixel
};

AxisTable MakeAxis(int32_t sourceSize, int32_t targetSize) {
    AxisTable table;
    const std::vector<CubicWeightList> lists = CubicAxisWeights(sourceSize, targetSize);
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
    return table;
}

bool FitsIn32Bits(const AxisTable& columns, const AxisTable& rows) {
    return 255 * columns.largestAbsSum * rows.largestAbsSum < (int64_t{1} << 31);
}

ORLENTA_TARGET_CLONES void AddRow(int32_t* sums, const uint8_t* row, int32_t weight,
                                                                int n) {
    for (int p = 0; p < n; ++p) sums[p] += weight * row[p];
}

// The four channels of one pixel side by side.
using PixelSums = int32_t __attribute__((vector_size(16)));

// The horizontal pass of one target row. Channels stay in memory order:
// every channel is summed alike, so their order does not matter. Each
// channel's byte is the reference's: 0 below 0, 255 above 255 * 65536, else
// the sum / 65536.
ORLENTA_TARGET_CLONES void CombineRow(const AxisTable& columns, const int32_t* sums, uint32_t* out, int width) {
    const int32_t* start = columns.start.data();
    const int32_t* source = columns.source.data();
    const int32_t* weight = columns.weight.data();
    for (int x = 0; x < width; ++x) {
        PixelSums total = {0, 0, 0, 0};
        for (int32_t e = start[x]; e < start[x + 1]; ++e) {
            PixelSums s;
            std::memcpy(&s, sums + static_cast<size_t>(source[e]) * kChannels, sizeof s);
            total += weight[e] * s;
        }
        total = total < 0 ? 0 : total;
        total = total > static_cast<int32_t>(kFullScale) ? static_cast<int32_t>(kFullScale) : total;
        total >>= 16;
        out[x] = static_cast<uint32_t>(total[0]) | static_cast<uint32_t>(total[1]) << 8 |
                 static_cast<uint32_t>(total[2]) << 16 | static_cast<uint32_t>(total[3]) << 24;
    }
}

// Source rows for one band of target rows, each asked of Rows only once:
// the rows a target row needs form a window that moves down with it.
class RowWindow {
public:
    RowWindow(const RowSource& rows, int width, int slotCount)
        : rows_(rows), width_(static_cast<size_t>(width)), slotCount_(slotCount),
          held_(static_cast<size_t>(slotCount), -1), pointers_(static_cast<size_t>(slotCount), nullptr),
          memory_(static_cast<size_t>(slotCount) * width_) {}

    const uint32_t* Row(int y) {
        const size_t slot = static_cast<size_t>(y % slotCount_);
        if (held_[slot] != y) {
            pointers_[slot] = rows_(y, memory_.data() + slot * width_);
            held_[slot] = y;
        }
        return pointers_[slot];
    }

private:
    const RowSource& rows_;
    size_t width_;
    int slotCount_;
    std::vector<int> held_;
    std::vector<const uint32_t*> pointers_;
    std::vector<uint32_t> memory_;
};

int WindowSlots(const AxisTable& rows, int targetHeight) {
    int span = 1;
    for (int y = 0; y < targetHeight; ++y) {
        int low = rows.source[rows.start[y]], high = low;
        for (int32_t e = rows.start[y]; e < rows.start[y + 1]; ++e) {
            low = std::min(low, rows.source[e]);
            high = std::max(high, rows.source[e]);
        }
        span = std::max(span, high - low + 1);
    }
    return span + 1;
}

}  // namespace

bool FastResampleExact(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return false;
    return FitsIn32Bits(MakeAxis(sourceWidth, targetWidth), MakeAxis(sourceHeight, targetHeight));
}

void ResampleRowsFast(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target,
                      int threads) {
    const AxisTable columns = MakeAxis(sourceWidth, target.Width());
    const AxisTable lines = MakeAxis(sourceHeight, target.Height());
    const int slotCount = WindowSlots(lines, target.Height());
    const int bytes = sourceWidth * kChannels;
    ParallelRanges(target.Height(), threads, 32, [&](int first, int last) {
        RowWindow window(rows, sourceWidth, slotCount);
        std::vector<int32_t> sums(static_cast<size_t>(bytes));
        for (int y = first; y < last; ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int32_t e = lines.start[y]; e < lines.start[y + 1]; ++e)
                AddRow(sums.data(), reinterpret_cast<const uint8_t*>(window.Row(lines.source[e])), lines.weight[e],
                       bytes);
            CombineRow(columns, sums.data(), target.ScanLine(y), target.Width());
        }
    });
}

}  // namespace orlenta
