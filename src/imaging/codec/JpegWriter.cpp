// WriteJpegBitmap: an 8-bit, 24-bit or 32-bit bitmap as a three-channel
// YCbCr JPEG. A failed write leaves no file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include <jerror.h>
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JpegLibrary.h"
#include "imaging/codec/JpegWriter.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

[[noreturn]] void Fail(const std::string& fileName, int code) {
    throw JpegWriteError(fileName, std::system_category().message(code));
}

int OpenFlags(CreateMode mode) {
    // Non-blocking only so that a pipe without a reader fails instead of
    // hanging; such a target is refused right after.
    const int common = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    return mode == CreateMode::Exclusive ? common | O_EXCL | O_NOFOLLOW : common | O_TRUNC;
}

// The file being written. Until Commit succeeds, the destructor removes it,
// but only while the name still is the file that was opened.
class OutputFile {
public:
    OutputFile(const std::string& name, CreateMode mode) : name_(name) {
        const mode_t permissions = mode == CreateMode::Exclusive ? 0600 : 0644;  // less the umask
        const int fd = ::open(name.c_str(), OpenFlags(mode), permissions);
        if (fd < 0) Fail(name, errno);
        if (::fstat(fd, &status_) != 0 || !(file_ = ::fdopen(fd, "wb"))) {
            const int code = errno;
            ::close(fd);
            Fail(name, code);
        }
        if (!S_ISREG(status_.st_mode)) throw JpegWriteError(name, "it is not a regular file");
    }
    ~OutputFile() {
        if (file_) std::fclose(file_);
        if (!committed_) RemoveIfStillOurs();
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* Stream() const { return file_; }

    // Flushes and closes; a write error that only shows now is a failure too.
    void Commit() {
        errno = 0;
        const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
        int code = errno;
        const bool closed = std::fclose(file_) == 0;
        if (written) code = errno;
        file_ = nullptr;
        if (!written || !closed) Fail(name_, code != 0 ? code : EIO);
        committed_ = true;
    }

private:
    void RemoveIfStillOurs() const {
        struct stat now {};
        if (::lstat(name_.c_str(), &now) == 0 && now.st_dev == status_.st_dev && now.st_ino == status_.st_ino)
            ::unlink(name_.c_str());
    }

    std::string name_;
    struct stat status_ {};
    FILE* file_ = nullptr;
    bool committed_ = false;
};

// One compression, released on every way out.
class JpegEncoder {
public:
    JpegEncoder() {
        cinfo_.err = AttachErrorManager(errors_);
        created_ = RunGuarded(errors_, [&] { jpeg_create_compress(&cinfo_); });
    }
    ~JpegEncoder() { jpeg_destroy_compress(&cinfo_); }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // The picture's rows come from RowOf(y) in the layout of Space.
    template <class RowOf>
    bool Encode(int width, int height, J_COLOR_SPACE space, int components, RowOf rowOf, int quality, FILE* file);

    // The library's own allocation failed: a lack of memory, not of the file.
    bool OutOfMemory() const { return errors_.pub.msg_code == JERR_OUT_OF_MEMORY; }

private:
    jpeg_compress_struct cinfo_{};
    JpegErrorManager errors_{};
    bool created_ = false;
};

// libjpeg cannot turn grey input into a YCbCr file, so grey rows are
// widened to blue, green, red on the way; a grey pixel becomes Y = grey,
// Cb = Cr = 128 exactly.
JSAMPROW BgrRow(Dib& bitmap, int y, int channels, std::vector<uint8_t>& widened) {
    uint8_t* row = bitmap.ScanLine(y);
    if (channels == 3) return row;
    for (size_t x = 0; x < widened.size() / 3; ++x) std::memset(&widened[3 * x], row[x], 3);
    return widened.data();
}

template <class RowOf>
bool JpegEncoder::Encode(int width, int height, J_COLOR_SPACE space, int components, RowOf rowOf, int quality,
                         FILE* file) {
    return created_ && RunGuarded(errors_, [&] {
               jpeg_stdio_dest(&cinfo_, file);
               cinfo_.image_width = static_cast<JDIMENSION>(width);
               cinfo_.image_height = static_cast<JDIMENSION>(height);
               cinfo_.input_components = components;
               cinfo_.in_color_space = space;
               jpeg_set_defaults(&cinfo_);  // YCbCr, three components
               jpeg_set_quality(&cinfo_, quality, TRUE);
               jpeg_start_compress(&cinfo_, TRUE);
               while (cinfo_.next_scanline < cinfo_.image_height) {
                   JSAMPROW row = rowOf(static_cast<int>(cinfo_.next_scanline));
                   jpeg_write_scanlines(&cinfo_, &row, 1);
               }
               jpeg_finish_compress(&cinfo_);
           });
}

// Writes through Encode into FileName; every failure is a JpegWriteError
// naming the file and saying why (a lack of memory stays what it is, so
// that it is reported as such), and leaves no file.
template <class Encode>
void WriteFile(const std::string& fileName, CreateMode mode, Encode encode) {
    try {
        OutputFile file(fileName, mode);
        JpegEncoder encoder;
        errno = 0;
        if (!encode(encoder, file.Stream())) {
            // The library stops at the first write the system refused.
            const int code = errno;
            if (encoder.OutOfMemory()) throw std::bad_alloc();
            if (std::ferror(file.Stream())) Fail(fileName, code != 0 ? code : EIO);
            throw JpegWriteError(fileName, "the JPEG library could not encode the picture");
        }
        file.Commit();
    } catch (const JpegWriteError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        throw JpegWriteError(fileName, "an unexpected failure");
    }
}

std::string Printable(const std::string& fileName) { return fileName.substr(0, fileName.find('\0')); }

}  // namespace

bool WriteJpegBitmap(Dib& bitmap, const std::string& fileName, int quality, CreateMode mode) {
    const int channels = JpegChannelsOf(bitmap);
    SectionDescription section;
    if (channels == 0 || quality < 0 || bitmap.Empty() || !bitmap.GetSection(section))
        throw JpegWriteError(fileName, "this picture cannot be written as a JPEG");
    if (fileName.find('\0') != std::string::npos) throw JpegWriteError(Printable(fileName), "the name holds a 0 byte");

    std::vector<uint8_t> widened(channels == 1 ? static_cast<size_t>(bitmap.Width()) * 3 : 0);
    WriteFile(fileName, mode, [&](JpegEncoder& encoder, FILE* stream) {
        return encoder.Encode(
            bitmap.Width(), bitmap.Height(), JCS_EXT_BGR, 3,
            [&](int y) { return BgrRow(bitmap, y, channels, widened); }, quality, stream);
    });
    return true;
}

// The alpha byte is skipped by the library itself: the file is the one a
// 24-bit copy of the bitmap would give, without making that copy.
bool WriteJpegBitmap32(const Bitmap32& bitmap, const std::string& fileName, int quality, CreateMode mode) {
    if (quality < 0 || bitmap.Empty()) throw JpegWriteError(fileName, "this picture cannot be written as a JPEG");
    if (fileName.find('\0') != std::string::npos) throw JpegWriteError(Printable(fileName), "the name holds a 0 byte");
    WriteFile(fileName, mode, [&](JpegEncoder& encoder, FILE* stream) {
        return encoder.Encode(
            bitmap.Width(), bitmap.Height(), JCS_EXT_BGRX, 4,
            [&](int y) { return reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(bitmap.ScanLine(y))); }, quality,
            stream);
    });
    return true;
}

}  // namespace orlenta
