#pragma once
// One JPEG decompression over libjpeg-turbo, shared by the readers of whole
// pictures and of regions: the file opened once (a regular file only), the
// library's failures brought back as false (a lack of memory as
// std::bad_alloc), the number of scans bounded, and the checks that tell a
// whole file from a cut or damaged one.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "imaging/codec/JpegLibrary.h"
#include "util/FileIdentity.h"

namespace orlenta {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Only a regular file: a folder, a pipe or a device is no picture, and a
// pipe would block. One open, then fstat, so nothing can swap the name in
// between.
FilePtr OpenRegularFile(const std::string& name, struct stat& status);

struct JpegFrame {
    int width = 0, height = 0, channels = 0;
};

// Rows decoded per call of the library, straight into the bitmap.
constexpr int kJpegRowsPerCall = 16;

// One decompression, released on every way out.
class JpegDecoder {
public:
    explicit JpegDecoder(FILE* file);
    ~JpegDecoder() { jpeg_destroy_decompress(&cinfo_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool ReadHeader();
    JpegFrame Frame() const {
        return {static_cast<int>(cinfo_.image_width), static_cast<int>(cinfo_.image_height), cinfo_.num_components};
    }
    bool Start(uint8_t scale, J_COLOR_SPACE space, int channels, const JpegFrame& target);
    // RowOf(y) is where row y goes.
    // Done(n) after rows 0 .. n - 1 are in.
    struct NoticeNothing {
        void operator()(int) const {}
    };
    template <class RowOf, class Done = NoticeNothing>
    bool ReadRows(RowOf rowOf, Done done = {}) {
        return ReadRowsTo(static_cast<int>(cinfo_.output_height), rowOf, done);
    }
    // The same up to row End, with the rows after it left undecoded.
    template <class RowOf, class Done = NoticeNothing>
    bool ReadRowsTo(int end, RowOf rowOf, Done done = {});
    bool ReadAndDiscard();

    // After Start, before any row: decode only the columns Left .. Left +
    // Width - 1 and a few more. Left moves down to where the decoding then
    // begins and Width grows to what each row then holds.
    bool CropColumns(int& left, int& width);
    // After Start (and CropColumns), before any row: passes over the first
    // Rows rows without converting them.
    bool SkipRows(int rows);
    // The width of a column of blocks of every channel (an MCU's width).
    int ColumnGroup() const { return cinfo_.max_h_samp_factor * DCTSIZE; }
    // True when every coefficient the file holds is final, as in every
    // whole file. A progressive file whose scans stop short of some is
    // smoothed across its blocks, which a cropped decoding does in its own
    // way at the crop's edges.
    bool CoefficientsComplete() const;

private:
    // RunGuarded, and a failure for want of memory raised as such: a good
    // photo must not be called damaged because memory ran short.
    template <class Step>
    bool Guard(Step&& step) {
        if (RunGuarded(errors_, step)) return true;
        if (errors_.pub.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
        return false;
    }
    // The library calls this before it reads on through a file of several
    // scans, the current scan's header read.
    static void OnProgress(j_common_ptr common);
    void NoteScan();
    bool NothingMissing() const;

    JpegFileSource source_;
    jpeg_decompress_struct cinfo_{};
    JpegErrorManager errors_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
    uint32_t scannedChannels_ = 0;  // bit c: channel c had a scan
};

// Rows go from the library straight into the bitmap's own rows, a few at a
// time so that the library needs no row buffer of its own.
template <class RowOf, class Done>
bool JpegDecoder::ReadRowsTo(int end, RowOf rowOf, Done done) {
    end = std::min(end, static_cast<int>(cinfo_.output_height));
    const bool read = Guard([&] {
        JSAMPROW rows[kJpegRowsPerCall];
        while (static_cast<int>(cinfo_.output_scanline) < end && !errors_.dataLost) {
            const int first = static_cast<int>(cinfo_.output_scanline);
            const int count = std::min(kJpegRowsPerCall, end - first);
            for (int i = 0; i < count; ++i) rows[i] = rowOf(first + i);
            if (jpeg_read_scanlines(&cinfo_, rows, count) == 0)
                errors_.dataLost = true;  // a stalled source: nothing more will come
            else if (!errors_.dataLost)
                done(static_cast<int>(cinfo_.output_scanline));
        }
    });
    // jpeg_finish_decompress is left out on purpose: every pixel is in, and
    // what follows the last scan cannot change the picture.
    return read && !errors_.dataLost && NothingMissing();
}

// The open file and its decoder, the header read.
class JpegSource {
public:
    explicit JpegSource(const std::string& fileName);
    bool HeaderRead() const { return read_; }
    JpegDecoder& Decoder() { return *decoder_; }
    JpegFrame Frame() const { return decoder_->Frame(); }
    // A header whose picture this program takes at all: one or three
    // channels (not CMYK or YCCK), within the size limits.
    bool Decodable() const;
    // The header read, a picture this program takes, and the decoder ready
    // to give rows of 32-bit pixels (alpha 255).
    bool StartThirtyTwoBit() { return HeaderRead() && Decodable() && decoder_->Start(0, JCS_EXT_BGRA, 4, Frame()); }
    // False when the file was cut or written anew in place since it was
    // opened: the rows read may then mix two pictures. A file renamed,
    // deleted or replaced under its name is still the one being read.
    bool Unchanged() const;
    // The file being read, as it was when it was opened.
    FileIdentity Identity() const { return IdentityOf(opened_); }

private:
    struct stat opened_ {};
    FilePtr file_;
    std::unique_ptr<JpegDecoder> decoder_;
    bool read_ = false;
};

}  // namespace orlenta
