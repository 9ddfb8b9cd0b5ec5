#pragma once
// Rows of 3-byte pixels held in phases, for blurs that are needed at every
// Period-th column only: phase line q holds pixels q, q + Period,
// q + 2 Period, ... of the row, each phase line with room on either side
// where the row's end pixels are repeated. A row pass then makes each
// output phase from whole phase lines of its input shifted by a pixel or
// so, one run of bytes like a plain row; and a blur needed only at the
// grid's columns makes their phase line alone.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlenta {

struct IntegerKernel;

class PhasedRows {
public:
    // Rows Width pixels long (at least one), for row passes that reach Size
    // pixels either side; the columns wanted, Columns (rising, inside the
    // row), set the period: their gap when they are evenly spaced and at
    // most 16 apart, else 1 (a plain row).
    PhasedRows(int width, int size, const std::vector<int32_t>& columns);

    // The bytes of one phased row.
    size_t Bytes() const { return static_cast<size_t>(period_) * slot_ * kBytesPerPixel; }
    int Period() const { return period_; }
    // The phase of the columns wanted.
    int Phase() const { return phase_; }
    // The pixels of phase Q in a row.
    int Count(int q) const { return (width_ - q + period_ - 1) / period_; }
    // The byte of a phased row where pixel I of phase Q is (I from -Size
    // over the room before it).
    size_t At(int q, int i) const {
        return static_cast<size_t>((static_cast<ptrdiff_t>(q) * slot_ + pad_ + i) * kBytesPerPixel);
    }
    // Where each wanted column is in the columns' phase line, and the first
    // and the number of pixels of that line from the first wanted column to
    // the last.
    const int* ColumnIndices() const { return indices_.data(); }
    int FirstColumn() const { return indices_.empty() ? 0 : indices_.front(); }
    int ColumnSpan() const { return indices_.empty() ? 0 : indices_.back() - indices_.front() + 1; }

    // Row (32-bit pixels) as blue, green, red bytes in its phase lines, the
    // alpha bytes dropped, the room either side filled.
    void Narrow(const uint32_t* row, uint8_t* line) const;
    // The wanted columns' pixels of Row from the first wanted column to the
    // last (ColumnSpan pixels, those of the columns' phase), as blue, green,
    // red bytes into Out.
    void NarrowColumns(const uint32_t* row, uint8_t* out) const;
    // The same bytes as Narrow a pixel at a time: its reference.
    void NarrowPlain(const uint32_t* row, uint8_t* line) const;
    // The end pixels of the row repeated into the room either side of every
    // phase line, where a row pass reads beyond the row.
    void RepeatEnds(uint8_t* line) const;

    // The row pass of Kernel over the phased row In into phase K of Out,
    // pixels First .. First + N - 1 of that phase: each reads pixels
    // x - Size .. x + Size of In, the row's end pixels beyond its ends.
    void RowPass(const uint8_t* in, int k, int first, int n, const IntegerKernel& kernel, uint8_t* out) const;

private:
    static constexpr int kBytesPerPixel = 3;

    int width_, size_, period_, phase_ = 0, pad_ = 0, slot_ = 0;
    std::vector<int> indices_;
};

}  // namespace orlenta
