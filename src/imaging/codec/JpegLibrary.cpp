#include "imaging/codec/JpegLibrary.h"

#include "imaging/bitmap/Dib.h"

namespace orlenta {

namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// The warnings after which some pixels are not the file's: libjpeg fills
// them with grey and carries on. An unknown marker, a bad ICC profile or
// stray bytes between segments lose nothing and stay harmless. The end of
// the file (JWRN_JPEG_EOF) is not among them: a scan that needs more data
// than the file holds says so with JWRN_HIT_MARKER.
bool LosesPixels(int messageCode) {
    switch (messageCode) {
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE: return true;
        default: return false;
    }
}

// Level -1 is a warning; levels 0 and up are trace messages.
void NoteMessage(j_common_ptr cinfo, int level) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0 && LosesPixels(cinfo->err->msg_code)) manager->dataLost = true;
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) manager->endMissing = true;
}

void PrintNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* AttachErrorManager(JpegErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpBack;
    manager.pub.emit_message = NoteMessage;
    manager.pub.output_message = PrintNothing;
    manager.dataLost = false;
    manager.endMissing = false;
    return &manager.pub;
}

JpegFileSource::JpegFileSource(FILE* file) : manager_{}, file_(file) {
    manager_.init_source = Start;
    manager_.fill_input_buffer = Fill;
    manager_.skip_input_data = Skip;
    manager_.resync_to_restart = jpeg_resync_to_restart;
    manager_.term_source = Stop;
}

void JpegFileSource::Start(j_decompress_ptr cinfo) { reinterpret_cast<JpegFileSource*>(cinfo->src)->atStart_ = true; }

boolean JpegFileSource::Fill(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<JpegFileSource*>(cinfo->src);
    size_t count = std::fread(source->buffer_, 1, sizeof source->buffer_, source->file_);
    if (count == 0) {
        if (source->atStart_) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer_[0] = 0xFF;
        source->buffer_[1] = JPEG_EOI;
        count = 2;
    }
    source->manager_.next_input_byte = source->buffer_;
    source->manager_.bytes_in_buffer = count;
    source->atStart_ = false;
    return TRUE;
}

void JpegFileSource::Skip(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& manager = *cinfo->src;
    if (count <= 0) return;
    while (static_cast<size_t>(count) > manager.bytes_in_buffer) {
        count -= static_cast<long>(manager.bytes_in_buffer);
        manager.fill_input_buffer(cinfo);  // never suspends: it reads or ends the data
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegFileSource::Stop(j_decompress_ptr) {}

int JpegChannelsOf(const Dib& bitmap) {
    switch (bitmap.Format()) {
        case PixelFormat::Bits8: return 1;
        case PixelFormat::Bits24: return 3;
        default: return 0;
    }
}

uint32_t JpegRowPadding(uint32_t width, uint32_t channels) { return 3 - ((width * channels + 3) % 4); }

}  // namespace orlenta
