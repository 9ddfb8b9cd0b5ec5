#pragma once
// Pixel memory that starts as zeros without being written: large blocks come
// straight from the system as fresh pages, which are zero already, and are
// advised to be backed by huge pages. Filling tens of megabytes with zeros
// and faulting them in one 4 KB page at a time used to cost more than
// decoding the picture. Small blocks use the ordinary heap.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace orlenta {

// Zero-filled memory of Bytes bytes (std::bad_alloc when there is none), and
// its release. Bytes may be 0 (null then).
void* AllocateZeroed(size_t bytes);
void ReleaseZeroed(void* memory, size_t bytes);
// Gives the whole huge pages among the first Count bytes of a block of
// Bytes bytes back to the system; they read as zeros if ever touched again.
// Those among the first Done bytes are taken as gone already (a block given
// back piece by piece is not walked again from its start each time).
// Nothing for blocks from the heap.
void DiscardZeroed(void* memory, size_t bytes, size_t count, size_t done = 0);
// DiscardZeroed, but the whole huge pages given back move, as far as they
// fit, to the whole huge pages of the block from Ahead on that no page has
// moved to yet (from Filled on), keeping their old bytes there: the system
// then clears no fresh pages for those. Returns the new Filled. Only for a
// block whose every byte from Ahead on is written before it is read. Where
// the system cannot move pages they are given back as by DiscardZeroed.
size_t RecycleZeroed(void* memory, size_t bytes, size_t count, size_t done, size_t ahead, size_t filled);
template <class T>
class ZeroedBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes and start as zero bytes");

public:
    ZeroedBuffer() = default;
    explicit ZeroedBuffer(size_t count) { Reset(count); }
    ~ZeroedBuffer() { Release(); }
    ZeroedBuffer(const ZeroedBuffer& other) {
        Reset(other.size_);
        if (size_) std::memcpy(data_, other.data_, size_ * sizeof(T));
    }
    ZeroedBuffer& operator=(const ZeroedBuffer& other) {
        if (this != &other) {
            ZeroedBuffer copy(other);
            Swap(copy);
        }
        return *this;
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept { Swap(other); }
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept {
        ZeroedBuffer gone(std::move(other));
        Swap(gone);
        return *this;
    }

    // Count elements, every byte 0; the old content is released first, so
    // that the old and the new block never coexist.
    void Reset(size_t count) {
        Release();
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        data_ = static_cast<T*>(AllocateZeroed(count * sizeof(T)));
        size_ = count;
    }
    void clear() { Release(); }
    // The first Count elements are not needed any more: the whole huge
    // pages among them go back to the system, and read as zeros if ever
    // touched again.
    void DiscardFirst(size_t count) {
        DiscardZeroed(data_, size_ * sizeof(T), count * sizeof(T), givenBack_);
        givenBack_ = std::max(givenBack_, count * sizeof(T));
    }

    // DiscardFirst, but the pages may move to hold elements from Ahead on,
    // which then hold old values until written: only while everything from
    // Ahead on is written before it is read.
    void RecycleFirst(size_t count, size_t ahead) {
        filled_ = RecycleZeroed(data_, size_ * sizeof(T), count * sizeof(T), givenBack_, ahead * sizeof(T), filled_);
        givenBack_ = std::max(givenBack_, count * sizeof(T));
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void Swap(ZeroedBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(givenBack_, other.givenBack_);
        std::swap(filled_, other.filled_);
    }
    void Release() {
        ReleaseZeroed(data_, size_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        givenBack_ = 0;
        filled_ = 0;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t givenBack_ = 0;  // bytes from the start given up so far
    size_t filled_ = 0;     // the end of the bytes that pages given up moved to
};

}  // namespace orlenta
