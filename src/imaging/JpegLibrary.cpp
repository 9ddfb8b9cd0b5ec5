#include "imaging/JpegLibrary.h"

#include "imaging/Dib.h"
#include "imaging/JPEG_IO.h"

namespace orlenta {

namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// The warnings after which some pixels are not the file's: libjpeg fills
// them with grey and carries on. An unknown marker, a bad ICC profile or
// stray bytes between segments lose nothing and stay harmless.
bool LosesPixels(int messageCode) {
    switch (messageCode) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
            return true;
        default:
            return false;
    }
}

// Level -1 is a warning; levels 0 and up are trace messages.
void NoteMessage(j_common_ptr cinfo, int level) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0 && LosesPixels(cinfo->err->msg_code))
        manager->dataLost = true;
}

void PrintNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* AttachErrorManager(JpegErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpBack;
    manager.pub.emit_message = NoteMessage;
    manager.pub.output_message = PrintNothing;
    manager.dataLost = false;
    return &manager.pub;
}

int JpegChannelsOf(const Dib& bitmap) {
    switch (bitmap.Format()) {
        case PixelFormat::Bits8: return 1;
        case PixelFormat::Bits24: return 3;
        default: return 0;
    }
}

uint32_t JpegRowPadding(uint32_t width, uint32_t channels) {
    return 3 - ((width * channels + 3) % 4);
}

}  // namespace orlenta
