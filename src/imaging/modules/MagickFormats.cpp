// The loadable part that reads pictures through GraphicsMagick's library:
// the library and everything it pulls in (codecs for dozens of formats, each
// with start-up work of its own) is loaded only when a picture needs it. It
// is started once with only the program's readers left registered and its
// limits at the program's picture limits, and its messages go to the
// loader's log, never to the terminal.
// clang-format off
#include <magick/api.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "imaging/bitmap/PictureLimits.h"
#include "imaging/load/MagickModule.h"

namespace {

// The library's readers this program uses, by the library's names. Every
// other reader and writer is removed when the library starts, so that no
// content can ever lead it to a format (or an outside helper program) of
// its own choosing.
const char* const kKeptCoders[] = {"PCX", "SGI", "PCD", "PCDS", "CUT"};

OrlentaMagickLog logLine = nullptr;

// The library's fatal errors, carried up to this part's entry.
struct Fatal {
    std::string text;
};

void LogMessage(ExceptionType, const char* reason, const char* description) {
    std::string text = "GraphicsMagick: ";
    text += reason ? reason : "";
    if (description && *description) text += std::string(" (") + description + ")";
    if (logLine) logLine(text.c_str());
}

// The library calls this when it cannot go on at all (its own start-up or
// locks failed) and must not be returned to. It would end the process; the
// error goes up to this part's entry instead, through the library's frames
// (built with unwind tables, as everything on this platform is).
__attribute__((noreturn)) void RaiseFatal(const ExceptionType severity, const char* reason, const char* description) {
    LogMessage(severity, reason, description);
    throw Fatal{std::string("GraphicsMagick: ") + (reason ? reason : "fatal error")};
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
    constexpr int64_t kMemoryBytes = orlenta::kMaxPicturePixels * kBytesPerPixel + 256 * 1024 * 1024;
    SetMagickResourceLimit(PixelsResource, orlenta::kMaxPicturePixels);
    SetMagickResourceLimit(WidthResource, orlenta::kMaxPictureSide);
    SetMagickResourceLimit(HeightResource, orlenta::kMaxPictureSide);
    SetMagickResourceLimit(MemoryResource, kMemoryBytes);
    SetMagickResourceLimit(MapResource, kMemoryBytes);
    SetMagickResourceLimit(DiskResource, 0);
    // The program runs its own threads; one picture is decoded on one.
    SetMagickResourceLimit(ThreadsResource, 1);
}

void Start(OrlentaMagickLog log) {
    static std::once_flag once;
    std::call_once(once, [log] {
        logLine = log;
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

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
struct InfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct ExceptionHolder {
    ExceptionHolder() { GetExceptionInfo(&info); }
    ~ExceptionHolder() { DestroyExceptionInfo(&info); }
    ExceptionInfo info;
};

// Why the library's exception means no picture.
int32_t ResultOf(const ExceptionInfo& exception) {
    if (exception.severity == ResourceLimitError) return kMagickResourceLimit;
    if (exception.severity == MissingDelegateError) return kMagickUnknownFormat;
    return kMagickDamaged;
}

int32_t Deliver(Image* image, OrlentaMagickPixels pixels, void* context, ExceptionInfo& exception) {
    unsigned char* into = pixels(context, static_cast<uint32_t>(image->columns), static_cast<uint32_t>(image->rows),
                                 image->matte ? 1 : 0);
    if (!into) return kMagickNoPixels;
    if (image->colorspace != RGBColorspace && !TransformColorspace(image, RGBColorspace)) return kMagickDamaged;
    if (!DispatchImage(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, into, &exception))
        return kMagickDamaged;
    return kMagickOk;
}

int32_t Read(const char* coder, const char* path, OrlentaMagickPixels pixels, void* context) {
    std::unique_ptr<ImageInfo, InfoDeleter> info(CloneImageInfo(nullptr));
    // "CODER:name" makes the library use that reader whatever the content.
    const std::string name = std::string(coder) + ":" + path;
    if (name.size() >= sizeof(info->filename) || std::strlen(coder) >= sizeof(info->magick))
        return kMagickUnknownFormat;
    std::strcpy(info->filename, name.c_str());
    std::strcpy(info->magick, coder);
    info->affirm = MagickTrue;
    ExceptionHolder exception;
    std::unique_ptr<Image, ImageDeleter> image(ReadImage(info.get(), &exception.info));
    const ExceptionType severity = exception.info.severity;
    if (!image || severity >= ErrorException || severity == CorruptImageWarning) {
        if (severity != UndefinedException) LogMessage(severity, exception.info.reason, exception.info.description);
        return image ? kMagickDamaged : ResultOf(exception.info);
    }
    if (std::strcmp(image->magick, coder) != 0) return kMagickUnknownFormat;
    return Deliver(image.get(), pixels, context, exception.info);
}

void CopyReason(const std::string& text, char* reason, size_t reasonSize) {
    if (!reason || reasonSize == 0) return;
    const size_t length = std::min(text.size(), reasonSize - 1);
    std::memcpy(reason, text.data(), length);
    reason[length] = '\0';
}

// Nothing may leave this part but a result: the loader is on the other
// side of a plain C call.
template <typename Call>
int32_t Guarded(Call call, char* reason, size_t reasonSize) {
    try {
        return call();
    } catch (const Fatal& fatal) {
        CopyReason(fatal.text, reason, reasonSize);
    } catch (const std::bad_alloc&) {
        return kMagickNoMemory;
    } catch (const std::exception& error) {
        CopyReason(error.what(), reason, reasonSize);
    } catch (...) {
        CopyReason("GraphicsMagick: fatal error", reason, reasonSize);
    }
    return kMagickFatal;
}

int32_t StartGuarded(OrlentaMagickLog log, char* reason, size_t reasonSize) {
    return Guarded(
        [log] {
            Start(log);
            return int32_t{kMagickOk};
        },
        reason, reasonSize);
}

int32_t Decode(const char* coder, const char* path, OrlentaMagickPixels pixels, void* context, char* reason,
               size_t reasonSize) {
    return Guarded([&] { return Read(coder, path, pixels, context); }, reason, reasonSize);
}

const OrlentaMagickCalls kCalls = {kOrlentaMagickVersion, StartGuarded, Decode};

}  // namespace

extern "C" __attribute__((visibility("default"))) const OrlentaMagickCalls* OrlentaMagickModuleCalls() {
    return &kCalls;
}
