// A double kept in two halves inside a packed record: every bit of every
// kind of value comes back, at the record's odd places in an array.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "util/PackedDouble.h"

namespace orlenta {
namespace {

// Twelve bytes before the value, as in a grid cell: in an array every other
// value starts 4 bytes off an 8-byte boundary.
struct Record {
    uint8_t bytes[12] = {};
    PackedDouble value;
};
static_assert(sizeof(Record) == 20);

TEST(PackedDoubleTest, EveryBitComesBack) {
    using Limits = std::numeric_limits<double>;
    const double values[] = {0.0,
                             -0.0,
                             1.0 / 3.0,
                             -2.6537179225650136,
                             Limits::denorm_min(),
                             Limits::min(),
                             Limits::max(),
                             Limits::infinity(),
                             -Limits::infinity(),
                             std::bit_cast<double>(uint64_t{0x7FF8'0000'DEAD'BEEF})};  // a NaN with a payload
    std::vector<Record> records(std::size(values));
    for (size_t i = 0; i < records.size(); ++i) records[i].value = values[i];
    for (size_t i = 0; i < records.size(); ++i) {
        const double back = records[i].value;
        EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(values[i])) << i;
        EXPECT_EQ(std::bit_cast<uint64_t>(records[i].value), std::bit_cast<uint64_t>(values[i])) << i;
    }
}

TEST(PackedDoubleTest, StartsAtZeroAndWorksAsADouble) {
    Record record;
    EXPECT_EQ(std::bit_cast<uint64_t>(static_cast<double>(record.value)), 0u);  // +0.0
    record.value = 1.5;
    record.value = record.value * 2 + 0.25;
    EXPECT_EQ(record.value, 3.25);
    EXPECT_LT(record.value, 4.0);
}

}  // namespace
}  // namespace orlenta
