#pragma once
// What the JPEG reader and writer share at the libjpeg boundary. libjpeg's
// own error handler ends the process and prints to stderr; ours jumps back to
// the step that failed and prints nothing.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it, and jerror.h needs
// jpeglib.h.
#include <jpeglib.h>

#include <jerror.h>

namespace orlenta {

class Dib;

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    // Set by a warning that means pixels were lost (a scan's data ended
    // early or is corrupt); libjpeg would go on and paint them grey.
    bool dataLost;
    // The file ended without its end marker. That alone loses nothing (many
    // phones and broken copies end so); whether a whole scan is missing is
    // the reader's question.
    bool endMissing;
};

// Fills Manager and returns the pointer to put into the library's err field.
jpeg_error_mgr* AttachErrorManager(JpegErrorManager& manager);

// Runs Step, in which libjpeg may fail; false when it did. A failure leaves
// Step by longjmp, not by unwinding, so Step must not own anything with a
// destructor (it may use objects that live outside it).
template <class Step>
bool RunGuarded(JpegErrorManager& errors, Step&& step) {
    if (setjmp(errors.jump) != 0) return false;
    step();
    return true;
}

// A file for libjpeg to read, in blocks of 64 KB where the library's own
// file source reads 4 KB: libjpeg-turbo's faster Huffman decoder runs only
// while several kilobytes (an MCU's worst case) are at hand in the buffer,
// so with 4 KB blocks much of a file went through the slower one (a 24 MP
// photo decodes in 109 ms instead of 115). The same pixels either way. At
// the end of the file, as the library's own source does, a warning and an
// end-of-image marker, so that a cut file still reads as cut.
class JpegFileSource {
public:
    explicit JpegFileSource(FILE* file);
    JpegFileSource(const JpegFileSource&) = delete;
    JpegFileSource& operator=(const JpegFileSource&) = delete;
    // What to put into the library's src field; the source must outlive
    // the decompression.
    jpeg_source_mgr* Manager() { return &manager_; }

private:
    static void Start(j_decompress_ptr cinfo);
    static boolean Fill(j_decompress_ptr cinfo);
    static void Skip(j_decompress_ptr cinfo, long count);
    static void Stop(j_decompress_ptr cinfo);

    jpeg_source_mgr manager_;  // first member: libjpeg hands back a pointer to it
    FILE* file_;
    bool atStart_ = true;
    JOCTET buffer_[64 * 1024];
};

// Bytes per pixel the JPEG code moves into or out of Bitmap: 1 for an 8-bit,
// 3 for a 24-bit bitmap, 0 for any other pixel format.
int JpegChannelsOf(const Dib& bitmap);

// Row padding of a DIB row of Width pixels of Channels bytes.
uint32_t JpegRowPadding(uint32_t width, uint32_t channels);

}  // namespace orlenta
