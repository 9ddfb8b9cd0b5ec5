#include "imaging/load/AliasWavefrontDecoder.h"

#include <cstdint>
#include <new>
#include <vector>

#include "imaging/load/ByteSource.h"
#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr int64_t kHeaderBytes = 740;

int64_t Signed16(const std::string& b, size_t at) {
    return static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1])));
}

// One channel of one row: a 16-bit length, then counts: a count from 0 to
// 127 repeats the next byte count + 1 times, a negative one is followed by
// that many bytes as they are.
bool ReadRun(ByteSource& source, std::vector<uint8_t>& values) {
    uint8_t length[2];
    if (!source.Read(length, 2)) return false;
    const int64_t end = source.Offset() + (length[0] << 8 | length[1]);
    size_t done = 0;
    while (done < values.size()) {
        uint8_t count = 0, value = 0;
        if (source.Offset() >= end || !source.Byte(count)) return false;
        const bool literal = count >= 128;
        const size_t n = literal ? 256u - count : count + 1u;
        if (n > values.size() - done) return false;
        if (literal) {
            if (!source.Read(values.data() + done, n)) return false;
        } else {
            if (!source.Byte(value)) return false;
            std::fill_n(values.begin() + static_cast<ptrdiff_t>(done), n, value);
        }
        done += n;
    }
    return source.Offset() <= end;
}

}  // namespace

QImage DecodeAliasWavefront(const FileBytes& file, std::string& failure) {
    const std::string h = file.At(0, kHeaderBytes);
    if (h.size() < kHeaderBytes) {
        failure = kDamaged;
        return {};
    }
    const int64_t width = Signed16(h, 10) - Signed16(h, 8) + 1, height = Signed16(h, 14) - Signed16(h, 12) + 1;
    const int64_t storage = Signed16(h, 18), matte = Signed16(h, 22);
    const int64_t colours = Signed16(h, 20) == 0 ? 3 : Signed16(h, 20);
    // 8-bit integer samples of red, green and blue, and at most one matte.
    if (storage != 0 || colours != 3 || matte < 0 || matte > 1 || h.compare(580, 3, "rgb") != 0) {
        failure = kUnknownFormat;
        return {};
    }
    if (width <= 0 || height <= 0) {
        failure = kDamaged;
        return {};
    }
    failure = SizeFailure(width, height);
    if (!failure.empty()) return {};
    const int64_t channels = colours + matte;
    // The row table, and for each row and channel a length and at least
    // one count and value for every 128 samples.
    const int64_t least = kHeaderBytes + height * (4 + channels * (2 + 2 * ((width + 127) / 128)));
    if (file.Size() < least) {
        failure = kDamaged;
        return {};
    }
    ByteSource table(file, kHeaderBytes, kHeaderBytes + 4 * height);
    QImage picture(static_cast<int>(width), static_cast<int>(height),
                   matte ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) throw std::bad_alloc();
    std::vector<uint8_t> values(static_cast<size_t>(width));
    for (int64_t row = 0; row < height; ++row) {
        uint8_t at[4];
        if (!table.Read(at, 4)) {
            failure = kDamaged;
            return {};
        }
        const int64_t offset = int64_t{at[0]} << 24 | at[1] << 16 | at[2] << 8 | at[3];
        ByteSource source(file, offset, file.Size());
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(static_cast<int>(height - 1 - row)));
        for (int64_t x = 0; x < width; ++x) line[x] = matte ? 0u : 0xFF000000u;
        for (int64_t c = 0; c < channels; ++c) {
            if (offset < kHeaderBytes || !ReadRun(source, values)) {
                failure = kDamaged;
                return {};
            }
            const int shift = c < 3 ? 16 - 8 * static_cast<int>(c) : 24;
            for (int64_t x = 0; x < width; ++x) line[x] |= uint32_t{values[x]} << shift;
        }
    }
    return picture;
}

}  // namespace orlenta
