#include "imaging/resample/FastResampler.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/resample/AxisTables.h"
#include "imaging/resample/CubicResampler.h"
#include "imaging/resample/RowPasses.h"
#include "util/Parallel.h"

namespace orlenta {

namespace {

using fit::Axis;
using fit::AxisTable;
using fit::FitsIn32Bits;
using fit::kChannels;
using fit::HoleRow;
using fit::HoleRowSums;
using fit::RowTaps;

// Source rows for one band of target rows, each asked of Rows only once:
// the rows a target row needs form a window that moves down with it.
class RowWindow {
public:
    RowWindow(const RowSource& rows, int width, int slotCount)
        : rows_(rows), width_(static_cast<size_t>(width)), slotCount_(slotCount),
          held_(static_cast<size_t>(slotCount), -1), pointers_(static_cast<size_t>(slotCount), nullptr),
          memory_(new uint32_t[static_cast<size_t>(slotCount) * width_]) {}

    const uint32_t* Row(int y) {
        const size_t slot = static_cast<size_t>(y % slotCount_);
        if (held_[slot] != y) {
            pointers_[slot] = rows_(y, memory_.get() + slot * width_);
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
    // Left unwritten: a source that hands out its own rows never touches
    // it, and then neither does the system (half a megabyte for 24 MP).
    std::unique_ptr<uint32_t[]> memory_;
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
    return FitsIn32Bits(*Axis(sourceWidth, targetWidth), *Axis(sourceHeight, targetHeight));
}

namespace {

// For each target row T, the lowest source row that rows T and after read.
std::vector<int> LowestRowsFrom(const AxisTable& lines, int targetHeight) {
    std::vector<int> lowest(static_cast<size_t>(targetHeight) + 1, INT_MAX);
    for (int y = targetHeight - 1; y >= 0; --y) {
        int low = lowest[static_cast<size_t>(y) + 1];
        for (int32_t e = lines.start[y]; e < lines.start[y + 1]; ++e) low = std::min(low, lines.source[e]);
        lowest[static_cast<size_t>(y)] = low;
    }
    return lowest;
}

// The holes a drawing also leaves, and where their sums go.
struct HoleSums {
    const Spans& rows;
    const Spans& columns;
    FitSums& sums;
};

// Where the holes lie, for the passes: a byte per source byte, set in the
// holes' columns; a byte per target pixel, set where it reads a source
// column outside them; and the span of each source row (-1 for none).
struct HoleLayout {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> opens;
    std::vector<int> rowOwner;

    HoleLayout(const HoleSums& holes, const AxisTable& columns, int sourceWidth, int sourceHeight, int targetWidth)
        : bytes(static_cast<size_t>(sourceWidth) * kChannels), opens(static_cast<size_t>(targetWidth)),
          rowOwner(SpanOwners(holes.rows, sourceHeight)) {
        const std::vector<int> columnOwner = SpanOwners(holes.columns, sourceWidth);
        for (size_t p = 0; p < bytes.size(); ++p) bytes[p] = columnOwner[p / kChannels] >= 0 ? 0xFF : 0;
        for (int x = 0; x < targetWidth; ++x)
            for (int32_t e = columns.start[x]; e < columns.start[x + 1]; ++e)
                if (columnOwner[static_cast<size_t>(columns.source[e])] < 0) opens[static_cast<size_t>(x)] = 1;
    }
};

// The taps of target row Y, those outside the holes' rows first; and what
// that makes the row's holes.
HoleRow GatherTaps(const AxisTable& lines, int y, RowWindow& window, const HoleLayout* layout, RowTaps& taps) {
    taps.rows.clear();
    taps.weights.clear();
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t e = lines.start[y]; e < lines.start[y + 1]; ++e) {
            const bool open = !layout || layout->rowOwner[static_cast<size_t>(lines.source[e])] < 0;
            if (open != (pass == 0)) continue;
            taps.rows.push_back(reinterpret_cast<const uint8_t*>(window.Row(lines.source[e])));
            taps.weights.push_back(lines.weight[e]);
        }
        if (pass == 0) taps.open = static_cast<int>(taps.rows.size());
    }
    if (taps.open == static_cast<int>(taps.rows.size())) return HoleRow::Whole;
    return taps.open == 0 ? HoleRow::Empty : HoleRow::Mixed;
}

// ResampleRowsFast, with the hole sums when Holes is given.
void Resample(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target, const HoleSums* holes,
              int threads, const RowsDone& done) {
    const auto columnTable = Axis(sourceWidth, target.Width()), lineTable = Axis(sourceHeight, target.Height());
    const AxisTable &columns = *columnTable, &lines = *lineTable;
    const std::unique_ptr<const HoleLayout> layout =
        holes ? std::make_unique<const HoleLayout>(*holes, columns, sourceWidth, sourceHeight, target.Width())
              : nullptr;
    const std::vector<int> lowestFrom = done ? LowestRowsFrom(lines, target.Height()) : std::vector<int>{};
    const int slotCount = WindowSlots(lines, target.Height());
    const int bytes = sourceWidth * kChannels;
    if (holes) holes->sums.Reset(target.Width(), target.Height());
    ParallelRanges(target.Height(), done ? 1 : threads, 32, [&](int first, int last) {
        RowWindow window(rows, sourceWidth, slotCount);
        // Zeros past the row, where the horizontal pass's last reads may go.
        const size_t room = static_cast<size_t>(columns.runReach) * kChannels;
        std::vector<int32_t> sums(static_cast<size_t>(bytes) + room), mixed(holes ? sums.size() : 0);
        RowTaps taps;
        for (int y = first; y < last; ++y) {
            const HoleRow kind = GatherTaps(lines, y, window, layout.get(), taps);
            if (holes) {
                const bool own = kind != HoleRow::Whole;
                VerticalSums(taps, bytes, layout->bytes.data(), sums.data(), own ? mixed.data() : nullptr);
                const HoleRowSums rowHoles{kind, mixed.data(), layout->opens.data(), holes->sums.Row(y)};
                CombineRowWithHoles(columns, sums.data(), rowHoles, target.ScanLine(y), target.Width());
            } else {
                VerticalSums(taps, bytes, nullptr, sums.data(), nullptr);
                CombineRow(columns, sums.data(), target.ScanLine(y), target.Width());
            }
            if (done) done(lowestFrom[static_cast<size_t>(y) + 1]);
        }
    });
}

}  // namespace

int ResampleRowSpan(int sourceHeight, int targetHeight) {
    if (sourceHeight < 1 || targetHeight < 1) return 0;
    return WindowSlots(*Axis(sourceHeight, targetHeight), targetHeight) - 1;
}

void ResampleRowsFast(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target, int threads) {
    Resample(sourceWidth, sourceHeight, rows, target, nullptr, threads, {});
}

void ResampleRowsFastWithHoles(int sourceWidth, int sourceHeight, const RowSource& rows, Bitmap32& target,
                               const Spans& rowSpans, const Spans& columnSpans, FitSums& holes, int threads,
                               const RowsDone& done) {
    const HoleSums wanted{rowSpans, columnSpans, holes};
    Resample(sourceWidth, sourceHeight, rows, target, &wanted, threads, done);
}

}  // namespace orlenta
