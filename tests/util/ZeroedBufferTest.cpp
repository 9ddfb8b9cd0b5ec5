// Large blocks given back piece by piece while they are written from the
// start: what is given back reads as zero, what is kept keeps its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "util/ZeroedBuffer.h"

namespace orlenta {
namespace {

constexpr size_t kPage = (size_t{2} << 20) / sizeof(uint32_t);  // elements of a huge page

uint32_t Value(size_t i) { return static_cast<uint32_t>(i * 2654435761u) | 1u; }  // never 0

TEST(ZeroedBufferTest, WholePagesGivenBackReadAsZeroAndTheRestStays) {
    ZeroedBuffer<uint32_t> buffer(5 * kPage + 1000);
    for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer.data()[i], 0u);
    for (size_t i = 0; i < buffer.size(); ++i) buffer.data()[i] = Value(i);
    buffer.DiscardFirst(kPage + 10);  // one whole page
    buffer.DiscardFirst(3 * kPage);   // two more, the first not again
    for (size_t i = 0; i < 3 * kPage; i += 4093) EXPECT_EQ(buffer.data()[i], 0u) << i;
    for (size_t i = 3 * kPage; i < buffer.size(); ++i) ASSERT_EQ(buffer.data()[i], Value(i)) << i;
}

// Written in order, the top given back as the writing goes on (as the
// decoder does with a picture): every value written is read back, and the
// top reads as zero.
TEST(ZeroedBufferTest, PagesGivenBackWhileWritingInOrderLeaveTheRestAlone) {
    const size_t count = 9 * kPage + 12345;
    ZeroedBuffer<uint32_t> buffer(count);
    const size_t step = kPage / 3, keep = 2 * kPage;
    size_t written = 0, done = 0;
    while (written < count) {
        const size_t end = std::min(count, written + step);
        ASSERT_EQ(buffer.data()[end - 1], 0u) << "ahead of the writing, nothing but fresh zeros";
        for (size_t i = written; i < end; ++i) buffer.data()[i] = Value(i);
        written = end;
        for (size_t i = done; i < written; i += 997) ASSERT_EQ(buffer.data()[i], Value(i)) << i;
        if (written > keep) {
            buffer.DiscardFirst(written - keep);
            done = written - keep;
        }
    }
    for (size_t i = done; i < count; ++i) ASSERT_EQ(buffer.data()[i], Value(i)) << i;
    for (size_t i = 0; i + kPage <= (done / kPage) * kPage; i += 4093) EXPECT_EQ(buffer.data()[i], 0u) << i;
}

// Pages given back while the block is written in order move ahead of the
// writing with their old values, instead of fresh zero pages being cleared
// for what is written next: the first page written at Ahead holds what page
// 0 held. Two pages go while the writing stands at 1.5 pages in: they land
// on pages 2 and 3; the third then goes to page 4, after the pages that
// moved already, not onto them. What stays in place is untouched and what
// went reads as zero.
TEST(ZeroedBufferTest, PagesGivenBackMoveAheadOfTheWritingWithTheirOldValues) {
    ZeroedBuffer<uint32_t> buffer(6 * kPage + 1000);
    uint32_t* const data = buffer.data();
    for (size_t i = 0; i < 3 * kPage; ++i) data[i] = Value(i);
    buffer.RecycleFirst(2 * kPage, kPage + kPage / 2);
    for (size_t i = 0; i < 2 * kPage; i += 4093) EXPECT_EQ(data[i], 0u) << i;
    for (size_t i = 0; i < 2 * kPage; i += 4093) EXPECT_EQ(data[2 * kPage + i], Value(i)) << i;
    for (size_t i = 0; i < 2 * kPage; i += 4093) data[2 * kPage + i] = Value(2 * kPage + i);
    buffer.RecycleFirst(3 * kPage, 2 * kPage + 5);
    for (size_t i = 0; i < kPage; i += 4093) EXPECT_EQ(data[4 * kPage + i], Value(2 * kPage + i)) << i;
    EXPECT_EQ(data[2 * kPage + 1], 0u) << "page 2 went too";
    EXPECT_EQ(data[5 * kPage], 0u) << "beyond the pages that moved, fresh zeros";
}

// Pages move only into whole pages of the block: with no room ahead they
// are given back as before.
TEST(ZeroedBufferTest, PagesWithNoRoomAheadAreGivenBackAsZero) {
    ZeroedBuffer<uint32_t> buffer(3 * kPage);
    for (size_t i = 0; i < buffer.size(); ++i) buffer.data()[i] = Value(i);
    buffer.RecycleFirst(2 * kPage, 3 * kPage - 10);
    for (size_t i = 0; i < 2 * kPage; i += 4093) EXPECT_EQ(buffer.data()[i], 0u) << i;
    for (size_t i = 2 * kPage; i < 3 * kPage; ++i) ASSERT_EQ(buffer.data()[i], Value(i)) << i;
}

}  // namespace
}  // namespace orlenta
