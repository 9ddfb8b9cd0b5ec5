#include "imaging/codec/JpegDecoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "imaging/bitmap/PictureLimits.h"
#include "util/FileIdentity.h"
#include "util/KeptRoom.h"

namespace orlenta {

namespace {

// A hostile progressive file can hold thousands of tiny scans, each of which
// costs a pass over the whole coefficient buffer; real encoders write about
// ten.
constexpr int kMaxScans = 1000;

// The coefficient blocks of every channel, as the library holds them for a
// progressive file (known once the header is read).
size_t ProgressiveCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    size_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        bytes += size_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks * sizeof(JBLOCK);
    return bytes;
}

}  // namespace

FilePtr OpenRegularFile(const std::string& name, struct stat& status) {
    if (name.find('\0') != std::string::npos) return nullptr;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return FilePtr(file);
}

JpegDecoder::JpegDecoder(FILE* file) : source_(file) {
    cinfo_.err = AttachErrorManager(errors_);
    created_ = Guard([&] {
        jpeg_create_decompress(&cinfo_);
        cinfo_.src = source_.Manager();
    });
    cinfo_.client_data = this;
    progress_.progress_monitor = OnProgress;
    cinfo_.progress = &progress_;
}

bool JpegDecoder::ReadHeader() {
    return created_ && Guard([&] {
               jpeg_read_header(&cinfo_, TRUE);
               NoteScan();
           });
}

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
    // A progressive file's coefficients are all held by the library, from
    // its own allocations, which the room kept for the window must bound too.
    if (cinfo_.progressive_mode) CheckRoomFor(ProgressiveCoefficientBytes(cinfo_));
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

bool JpegDecoder::CropColumns(int& left, int& width) {
    auto offset = static_cast<JDIMENSION>(left), columns = static_cast<JDIMENSION>(width);
    const bool cropped = Guard([&] { jpeg_crop_scanline(&cinfo_, &offset, &columns); });
    left = static_cast<int>(offset);
    width = static_cast<int>(columns);
    return cropped;
}

// Skipping still decodes the entropy-coded data of the rows it passes, so a
// damaged row above the region shows here too.
bool JpegDecoder::SkipRows(int rows) {
    const bool skipped = Guard([&] { jpeg_skip_scanlines(&cinfo_, static_cast<JDIMENSION>(rows)); });
    return skipped && !errors_.dataLost && static_cast<int>(cinfo_.output_scanline) == rows;
}

bool JpegDecoder::CoefficientsComplete() const {
    if (!cinfo_.progressive_mode) return true;
    if (!cinfo_.coef_bits) return false;
    for (int c = 0; c < cinfo_.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo_.coef_bits[c][k] != 0) return false;
    return true;
}

JpegSource::JpegSource(const std::string& fileName) : file_(OpenRegularFile(fileName, opened_)) {
    if (file_) decoder_ = std::make_unique<JpegDecoder>(file_.get());
    read_ = decoder_ && decoder_->ReadHeader();
}

bool JpegSource::Decodable() const {
    const JpegFrame frame = Frame();
    return (frame.channels == 1 || frame.channels == 3) && PictureSizeAllowed(frame.width, frame.height);
}

bool JpegSource::Unchanged() const { return FileUnchanged(::fileno(file_.get()), IdentityOf(opened_)); }

}  // namespace orlenta
