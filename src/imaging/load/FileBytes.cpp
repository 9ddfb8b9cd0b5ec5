#include "imaging/load/FileBytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orlenta {

std::string FileBytes::At(int64_t offset, size_t count) const {
    if (offset < 0 || offset >= size_) return {};
    std::string bytes(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - offset)), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(handle_, bytes.data() + done, bytes.size() - done, offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool FileCursor::Byte(uint8_t& value) {
    constexpr size_t kBufferBytes = 64 * 1024;
    if (offset_ < bufferStart_ || offset_ >= bufferStart_ + static_cast<int64_t>(buffer_.size())) {
        bufferStart_ = offset_;
        buffer_ = file_.At(offset_, kBufferBytes);
        if (buffer_.empty()) return false;
    }
    value = static_cast<uint8_t>(buffer_[static_cast<size_t>(offset_ - bufferStart_)]);
    ++offset_;
    return true;
}

bool FileCursor::Bytes(size_t count, std::string& value) {
    value.clear();
    uint8_t byte = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!Byte(byte)) return false;
        value.push_back(static_cast<char>(byte));
    }
    return true;
}

bool FileCursor::Skip(int64_t count) {
    return count >= 0 && count <= file_.Size() - offset_ && MoveTo(offset_ + count);
}

bool FileCursor::MoveTo(int64_t offset) {
    if (offset < 0 || offset > file_.Size()) return false;
    offset_ = offset;
    return true;
}

uint32_t Little16(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 8;
}

uint32_t Little32(const std::string& bytes, size_t offset) {
    return Little16(bytes, offset) | Little16(bytes, offset + 2) << 16;
}

uint32_t Big32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

}  // namespace orlenta
