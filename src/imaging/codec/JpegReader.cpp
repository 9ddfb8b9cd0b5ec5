// ReadJpegBitmap: the header first, every check that can refuse the file
// before the bitmap is touched, then the rows straight into the bitmap.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/bitmap/PictureLimits.h"
#include "imaging/codec/JpegLibrary.h"
#include "imaging/codec/JpegReader.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Only a regular file: a folder, a pipe or a device is no picture, and a
// pipe would block. One open, then fstat, so nothing can swap the name in
// between.
FilePtr OpenRegularFile(const std::string& name, struct stat& status) {
    if (name.find('\0') != std::string::npos) return nullptr;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return FilePtr(file);
}

struct JpegFrame {
    int width = 0, height = 0, channels = 0;
};

// The decoded size at Scale: each side divided by 2, 4 or 8, rounded up.
JpegFrame ScaledFrame(JpegFrame frame, uint8_t scale) {
    if (scale >= 1 && scale <= 3) {
        const int divisor = 1 << scale;
        frame.width = (frame.width + divisor - 1) / divisor;
        frame.height = (frame.height + divisor - 1) / divisor;
    }
    return frame;
}

// A hostile progressive file can hold thousands of tiny scans, each of which
// costs a pass over the whole coefficient buffer; real encoders write about
// ten.
constexpr int kMaxScans = 1000;

// Rows decoded per call of the library, straight into the bitmap.
constexpr int kJpegRowsPerCall = 16;
constexpr int kJpegRowsPublished = 64;  // rows handed to the readers at a time

// One decompression, released on every way out.
class JpegDecoder {
public:
    explicit JpegDecoder(FILE* file) : source_(file) {
        cinfo_.err = AttachErrorManager(errors_);
        created_ = Guard([&] {
            jpeg_create_decompress(&cinfo_);
            cinfo_.src = source_.Manager();
        });
        cinfo_.client_data = this;
        progress_.progress_monitor = OnProgress;
        cinfo_.progress = &progress_;
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&cinfo_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool ReadHeader() {
        return created_ && Guard([&] {
                   jpeg_read_header(&cinfo_, TRUE);
                   NoteScan();
               });
    }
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
    bool ReadRows(RowOf rowOf, Done done = {});
    bool ReadAndDiscard();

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

void JpegDecoder::OnProgress(j_common_ptr common) {
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > kMaxScans) common->err->error_exit(common);
    static_cast<JpegDecoder*>(cinfo->client_data)->NoteScan();
}

void JpegDecoder::NoteScan() {
    for (int i = 0; i < cinfo_.comps_in_scan; ++i) scannedChannels_ |= 1u << cinfo_.cur_comp_info[i]->component_index;
}

// A file without its end marker is whole when every row came from its own
// data: no scan's data ended early (that warning counts as lost data
// already) and no scan is missing. In a sequential file each channel has
// one scan, so every channel must have had its scan; in a progressive one
// each scan adds coefficients or bits of them, so every coefficient of
// every channel must have reached its full precision.
bool JpegDecoder::NothingMissing() const {
    if (!errors_.endMissing) return true;
    if (!cinfo_.progressive_mode) return scannedChannels_ == (1u << cinfo_.num_components) - 1;
    if (!cinfo_.coef_bits) return false;
    for (int c = 0; c < cinfo_.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo_.coef_bits[c][k] != 0) return false;
    return true;
}

// The library's defaults (accurate integer transform, smooth chroma
// upsampling) are set on purpose: every libjpeg-turbo build then gives the
// same pixels, and so the same scores.
bool JpegDecoder::Start(uint8_t scale, J_COLOR_SPACE space, int channels, const JpegFrame& target) {
    const bool started = Guard([&] {
        cinfo_.scale_num = 1;
        cinfo_.scale_denom = scale >= 1 && scale <= 3 ? 1u << scale : 1u;
        cinfo_.out_color_space = space;
        cinfo_.dct_method = JDCT_ISLOW;
        cinfo_.do_fancy_upsampling = TRUE;
        jpeg_start_decompress(&cinfo_);
    });
    // A progressive file is read whole by the start; lost data shows here.
    return started && !errors_.dataLost && NothingMissing() && cinfo_.output_components == channels &&
           static_cast<int>(cinfo_.output_width) == target.width &&
           static_cast<int>(cinfo_.output_height) == target.height;
}

// Rows go from the library straight into the bitmap's own rows, a few at a
// time so that the library needs no row buffer of its own.
template <class RowOf, class Done>
bool JpegDecoder::ReadRows(RowOf rowOf, Done done) {
    const bool read = Guard([&] {
        JSAMPROW rows[kJpegRowsPerCall];
        while (cinfo_.output_scanline < cinfo_.output_height && !errors_.dataLost) {
            const int first = static_cast<int>(cinfo_.output_scanline);
            const int count = std::min(kJpegRowsPerCall, static_cast<int>(cinfo_.output_height) - first);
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

// Decodes every row in the file's own colour space into one scratch row.
bool JpegDecoder::ReadAndDiscard() {
    std::vector<JSAMPLE> row;
    const bool read = Guard([&] {
        jpeg_start_decompress(&cinfo_);
        row.resize(static_cast<size_t>(cinfo_.output_width) * cinfo_.output_components);
        JSAMPROW rows[1] = {row.data()};
        while (cinfo_.output_scanline < cinfo_.output_height && !errors_.dataLost)
            if (jpeg_read_scanlines(&cinfo_, rows, 1) == 0) errors_.dataLost = true;
    });
    return read && !errors_.dataLost && NothingMissing();
}

void EmptyBitmap(Dib& bitmap) {
    bitmap.SetHeight(0);
    bitmap.SetWidth(0);
}

// Empties Bitmap, gives it the pixel format of Channels when asked to, and
// the size of Target.
void PrepareBitmap(Dib& bitmap, bool forcePixelFormat, int channels, const JpegFrame& target) {
    EmptyBitmap(bitmap);
    if (forcePixelFormat) bitmap.SetPixelFormat(channels == 1 ? PixelFormat::Bits8 : PixelFormat::Bits24);
    bitmap.SetWidth(target.width);
    bitmap.SetHeight(target.height);
}

// The decoding proper, once the bitmap may be changed. On false the bitmap
// is empty; an error of the bitmap itself empties it too and passes on.
bool DecodeInto(JpegDecoder& decoder, Dib& bitmap, bool forcePixelFormat, int channels, const JpegFrame& target) {
    try {
        PrepareBitmap(bitmap, forcePixelFormat, channels, target);
        SectionDescription section;
        if (bitmap.GetSection(section) && decoder.ReadRows([&bitmap](int y) { return bitmap.ScanLine(y); }))
            return true;
    } catch (...) {
        EmptyBitmap(bitmap);
        throw;
    }
    EmptyBitmap(bitmap);
    return false;
}

// The open file and its decoder, the header read.
class JpegSource {
public:
    explicit JpegSource(const std::string& fileName) : file_(OpenRegularFile(fileName, opened_)) {
        if (file_) decoder_ = std::make_unique<JpegDecoder>(file_.get());
        read_ = decoder_ && decoder_->ReadHeader();
    }
    bool HeaderRead() const { return read_; }
    JpegDecoder& Decoder() { return *decoder_; }
    JpegFrame Frame() const { return decoder_->Frame(); }
    // A header whose picture this program takes at all: one or three
    // channels (not CMYK or YCCK), within the size limits.
    bool Decodable() const {
        const JpegFrame frame = Frame();
        return (frame.channels == 1 || frame.channels == 3) && PictureSizeAllowed(frame.width, frame.height);
    }

    // The header read, a picture this program takes, and the decoder ready
    // to give rows of 32-bit pixels (alpha 255).
    bool StartThirtyTwoBit() { return HeaderRead() && Decodable() && decoder_->Start(0, JCS_EXT_BGRA, 4, Frame()); }

    // False when the file was cut or written anew in place since it was
    // opened: the rows read may then mix two pictures. A file renamed,
    // deleted or replaced under its name is still the one being read.
    bool Unchanged() const {
        struct stat now {};
        return ::fstat(::fileno(file_.get()), &now) == 0 && now.st_size == opened_.st_size &&
               now.st_mtim.tv_sec == opened_.st_mtim.tv_sec && now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
    }

private:
    struct stat opened_ {};
    FilePtr file_;
    std::unique_ptr<JpegDecoder> decoder_;
    bool read_ = false;
};

}  // namespace

bool ReadJpegBitmap(Dib* bitmap, const std::string& fileName, bool forcePixelFormat, uint8_t scale) {
    if (!bitmap) return false;
    const int bitmapChannels = JpegChannelsOf(*bitmap);
    if (bitmapChannels == 0 && !forcePixelFormat) return false;
    JpegSource source(fileName);
    if (!source.HeaderRead() || !source.Decodable()) return false;
    const int channels = forcePixelFormat ? source.Frame().channels : bitmapChannels;
    const JpegFrame target = ScaledFrame(source.Frame(), scale);
    if (!source.Decoder().Start(scale, channels == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR, channels, target)) return false;

    if (!DecodeInto(source.Decoder(), *bitmap, forcePixelFormat, channels, target)) return false;
    if (!source.Unchanged()) {
        EmptyBitmap(*bitmap);
        return false;
    }
    bitmap->Changed();
    return true;
}

// The library turns grey into blue = green = red and fills the alpha byte
// with 255, so the rows are those of a 24-bit or 8-bit decode widened to
// 0xFFRRGGBB, without the whole-picture copy in between.
namespace {

// Where the decoder puts row Y: the bitmap's own row.
auto RowsOf(Bitmap32& bitmap) {
    return [&bitmap](int y) { return reinterpret_cast<JSAMPROW>(bitmap.ScanLine(y)); };
}

}  // namespace

bool ReadJpegBitmap32(Bitmap32& bitmap, const std::string& fileName) {
    JpegSource source(fileName);
    if (!source.StartThirtyTwoBit()) return false;
    const JpegFrame frame = source.Frame();
    try {
        bitmap.SetSize(0, 0);
        bitmap.SetSize(frame.width, frame.height);
        if (source.Decoder().ReadRows(RowsOf(bitmap)) && source.Unchanged()) return true;
    } catch (...) {
        bitmap.SetSize(0, 0);
        throw;
    }
    bitmap.SetSize(0, 0);
    return false;
}

struct JpegReadAhead::Decoding {
    explicit Decoding(const std::string& fileName) : source(fileName) {}
    JpegSource source;
};

JpegReadAhead::JpegReadAhead() = default;

JpegReadAhead::~JpegReadAhead() {
    if (thread_.joinable()) thread_.join();
}

bool JpegReadAhead::Open(const std::string& fileName) {
    auto decoding = std::make_unique<Decoding>(fileName);
    JpegSource& source = decoding->source;
    if (!source.StartThirtyTwoBit()) return false;
    const JpegFrame frame = source.Frame();
    decoding_ = std::move(decoding);
    width_ = frame.width;
    height_ = frame.height;
    return true;
}

void JpegReadAhead::Start(Bitmap32& bitmap, bool releaseRows) {
    if (!decoding_) throw AssertionError("A JPEG file must be open before it is read");
    // Every row is written over, so a bitmap of the right size is kept.
    try {
        bitmap.SetSize(width_, height_);
    } catch (const std::bad_alloc&) {
        // Its readers are let go as by any failed reading; Finish says so.
        rows_.Close();
        return;
    }
    // Rows go only when some reader says it is done with them.
    if (rows_.Released() == RowGate::kAllRows) releaseRows = false;
    // The decoder never waits for the readers: on two processors the
    // readers are the slower side, and a decoder made to wait leaves a
    // processor idle while the work left for after the reading grows (a
    // 24-megapixel photo took a tenth longer with 512 rows held).
    auto decode = [this, &bitmap](bool releaseRows) {
        int discarded = 0;
        int published = 0;
        const auto onRows = [&](int rows) {
            // Rows go out in batches: a reader that catches up with the
            // decoder sleeps until the next batch, and each wake-up
            // costs a context switch that also delays the decoder.
            if (rows == bitmap.Height() || rows - published >= kJpegRowsPublished) {
                rows_.Publish(rows);
                published = rows;
            }
            if (!releaseRows) return;
            const int released = std::min(rows_.Released(), rows);
            if (released > discarded) {
                bitmap.DiscardRowsAbove(released);
                discarded = released;
            }
        };
        // A lack of memory on this thread ends the reading like a damaged
        // file; the caller then reads the picture the plain way, which
        // raises it where it can be reported.
        try {
            read_ = decoding_->source.Decoder().ReadRows(RowsOf(bitmap), onRows);
        } catch (...) {
            read_ = false;
        }
        rows_.Close();
    };
    try {
        thread_ = std::thread(decode, releaseRows);
    } catch (...) {
        // Without a thread (none to be had, or no memory for one) the rows
        // are read here, all of them kept (the readers have not started),
        // and published all the same.
        decode(false);
    }
}

bool JpegReadAhead::Finish() {
    if (thread_.joinable()) thread_.join();
    return decoding_ && read_ && decoding_->source.Unchanged();
}

bool JpegDataIntact(const std::string& fileName, int* width, int* height) {
    JpegSource source(fileName);
    if (!source.HeaderRead()) return false;
    const JpegFrame frame = source.Frame();
    if (width) *width = frame.width;
    if (height) *height = frame.height;
    return PictureSizeAllowed(frame.width, frame.height) && source.Decoder().ReadAndDiscard() && source.Unchanged();
}

}  // namespace orlenta
