#include "imaging/load/MagickDecoder.h"

// clang-format off
#include <magick/api.h>
// clang-format on
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "imaging/bitmap/PictureLimits.h"
#include "imaging/load/LoadFailures.h"
#include "imaging/load/MagickHeaders.h"
#include "util/Errors.h"
#include "util/Log.h"

namespace orlenta {

namespace {

constexpr int32_t kLogLevel = 5;

// The library's readers this program uses, by the library's names. Every
// other reader and writer is removed when the library starts, so that no
// content can ever lead it to a format (or an outside helper program) of
// its own choosing.
const char* const kKeptCoders[] = {"PCX", "SGI", "PCD", "PCDS", "CUT"};

const char* CoderOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Pcx: return "PCX";
        case PictureFormat::Sgi: return "SGI";
        case PictureFormat::PhotoCd: return "PCD";
        case PictureFormat::DrHalo: return "CUT";
        default: return nullptr;
    }
}

void LogMessage(ExceptionType, const char* reason, const char* description) {
    std::string text = "GraphicsMagick: ";
    text += reason ? reason : "";
    if (description && *description) text += std::string(" (") + description + ")";
    WriteLog(text, kLogLevel);
}

// The library calls this when it cannot go on at all (its own start-up or
// locks failed) and must not be returned to. It would end the process; the
// error goes up to the loader's guard instead, through the library's frames
// (built with unwind tables, as everything on this platform is).
__attribute__((noreturn)) void RaiseFatal(const ExceptionType severity, const char* reason, const char* description) {
    LogMessage(severity, reason, description);
    throw Error(std::string("GraphicsMagick: ") + (reason ? reason : "fatal error"));
}

void KeepOnlyOurCoders() {
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    MagickInfo** all = GetMagickInfoArray(&exception);
    std::vector<std::string> unwanted;
    for (MagickInfo** entry = all; entry && *entry; ++entry) {
        const std::string name = (*entry)->name;
        bool keep = false;
        for (const char* kept : kKeptCoders) keep = keep || name == kept;
        if (!keep) unwanted.push_back(name);
    }
    MagickFree(all);
    DestroyExceptionInfo(&exception);
    for (const std::string& name : unwanted) UnregisterMagickInfo(name.c_str());
}

// Limits at the program's own: a picture above them is refused before its
// pixels are allocated, and nothing spills into temporary files on disk.
// Pixels are held at 16 bits a channel (8 bytes a pixel), with a margin for
// the readers' own buffers.
void SetLimits() {
    constexpr int64_t kBytesPerPixel = 8;
    constexpr int64_t kMemoryBytes = kMaxPicturePixels * kBytesPerPixel + 256 * 1024 * 1024;
    SetMagickResourceLimit(PixelsResource, kMaxPicturePixels);
    SetMagickResourceLimit(WidthResource, kMaxPictureSide);
    SetMagickResourceLimit(HeightResource, kMaxPictureSide);
    SetMagickResourceLimit(MemoryResource, kMemoryBytes);
    SetMagickResourceLimit(MapResource, kMemoryBytes);
    SetMagickResourceLimit(DiskResource, 0);
    // The program runs its own threads; one picture is decoded on one.
    SetMagickResourceLimit(ThreadsResource, 1);
}

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
struct InfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};

// Why the library's exception means no picture, in the loader's words.
std::string ReasonOf(const ExceptionInfo& exception, const std::optional<PictureSize>& stated) {
    if (exception.severity == ResourceLimitError && stated) {
        std::string size = SizeFailure(stated->Width, stated->Height);
        if (!size.empty()) return size;
    }
    if (exception.severity == ResourceLimitError) return "the picture could not be decoded (not enough memory)";
    if (exception.severity == MissingDelegateError) return kUnknownFormat;
    return kDamaged;
}

QImage ToQImage(Image* image, ExceptionInfo& exception) {
    if (image->colorspace != RGBColorspace && !TransformColorspace(image, RGBColorspace)) return {};
    QImage picture(static_cast<int>(image->columns), static_cast<int>(image->rows),
                   image->matte ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) throw std::bad_alloc();
    // Qt's 32-bit formats hold each pixel as B, G, R, A bytes in memory
    // order on little-endian machines, with no padding between rows.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel order below is little-endian");
    if (!DispatchImage(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, picture.bits(), &exception))
        return {};
    return picture;
}

// A name that opens the file behind Handle, so that the library reads the
// very file that was probed.
std::string OwnName(int handle) { return "/proc/self/fd/" + std::to_string(handle); }

}  // namespace

void StartMagick() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The program keeps its own signal handling.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetErrorHandler(LogMessage);
        SetWarningHandler(LogMessage);
        SetFatalErrorHandler(RaiseFatal);
        KeepOnlyOurCoders();
        SetLimits();
    });
}

bool MagickReads(PictureFormat format) { return CoderOf(format) != nullptr; }

QImage DecodeWithMagick(PictureFormat format, const FileBytes& file, std::string& failure) {
    const char* coder = CoderOf(format);
    if (!coder) {
        failure = kUnknownFormat;
        return {};
    }
    const std::optional<PictureSize> stated = StatedMagickSize(format, file);
    if (stated) {
        failure = SizeFailure(stated->Width, stated->Height);
        if (!failure.empty()) return {};
    }
    // A Photo-CD overview file is a sheet of thumbnails that the library
    // would lay out and label with fonts of its own; it holds no photograph.
    if (format == PictureFormat::PhotoCd && file.At(0, 7) == "PCD_OPA") {
        failure = kUnknownFormat;
        return {};
    }
    if (!MagickDataComplete(format, file)) {
        failure = kDamaged;
        return {};
    }
    StartMagick();
    std::unique_ptr<ImageInfo, InfoDeleter> info(CloneImageInfo(nullptr));
    // "CODER:name" makes the library use that reader whatever the content.
    const std::string name = std::string(coder) + ":" + OwnName(file.Handle());
    if (name.size() >= sizeof(info->filename)) {
        failure = kUnknownFormat;
        return {};
    }
    std::strcpy(info->filename, name.c_str());
    std::strcpy(info->magick, coder);
    info->affirm = MagickTrue;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    std::unique_ptr<Image, ImageDeleter> image(ReadImage(info.get(), &exception));
    QImage picture;
    if (!image || exception.severity >= ErrorException || exception.severity == CorruptImageWarning) {
        if (exception.severity != UndefinedException)
            LogMessage(exception.severity, exception.reason, exception.description);
        failure = image ? std::string(kDamaged) : ReasonOf(exception, stated);
    } else if (std::strcmp(image->magick, coder) != 0) {
        failure = kUnknownFormat;
    } else {
        failure = SizeFailure(image->columns, image->rows);
        if (failure.empty()) picture = ToQImage(image.get(), exception);
        if (failure.empty() && picture.isNull()) failure = kDamaged;
    }
    DestroyExceptionInfo(&exception);
    return failure.empty() ? picture : QImage();
}

}  // namespace orlenta
