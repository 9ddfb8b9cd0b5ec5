#include "imaging/load/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace orlenta {

namespace {
constexpr size_t kChunkBytes = 256 * 1024;
}

ByteSource::ByteSource(const FileBytes& file, int64_t offset, int64_t end)
    : file_(file), offset_(offset), end_(std::min(end, file.Size())) {}

bool ByteSource::Read(uint8_t* out, size_t count) {
    if (offset_ < 0 || static_cast<int64_t>(count) > end_ - offset_) return false;
    while (count > 0) {
        const int64_t inChunk = offset_ - chunkStart_;
        if (inChunk < 0 || inChunk >= static_cast<int64_t>(chunk_.size())) {
            chunkStart_ = offset_;
            chunk_ = file_.At(offset_, static_cast<size_t>(std::min<int64_t>(kChunkBytes, end_ - offset_)));
            if (chunk_.empty()) return false;
            continue;
        }
        const size_t take = std::min(count, chunk_.size() - static_cast<size_t>(inChunk));
        std::memcpy(out, chunk_.data() + inChunk, take);
        out += take;
        count -= take;
        offset_ += static_cast<int64_t>(take);
    }
    return true;
}

bool ByteSource::Skip(int64_t count) {
    if (count < 0 || count > end_ - offset_) return false;
    offset_ += count;
    return true;
}

}  // namespace orlenta
