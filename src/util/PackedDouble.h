#pragma once
// A double kept as two 4-byte halves, so that a record of small fields and
// one double need not be padded out to a multiple of 8 bytes (a grid cell:
// 20 bytes instead of 24, 11 MB less for a 24-megapixel photo). It reads
// and writes as a double with every bit kept, and no reference to a
// misaligned double can be bound to it: the value is copied out.
#include <cstdint>
#include <cstring>

namespace orlenta {

class PackedDouble {
public:
    constexpr PackedDouble() = default;
    PackedDouble(double value) { Store(value); }  // NOLINT: stands in for a double
    PackedDouble& operator=(double value) {
        Store(value);
        return *this;
    }
    operator double() const {  // NOLINT: reads as a double
        double value;
        std::memcpy(&value, halves_, sizeof value);
        return value;
    }

private:
    void Store(double value) { std::memcpy(halves_, &value, sizeof value); }

    uint32_t halves_[2] = {};
};

static_assert(sizeof(PackedDouble) == sizeof(double) && alignof(PackedDouble) == alignof(uint32_t));

}  // namespace orlenta
