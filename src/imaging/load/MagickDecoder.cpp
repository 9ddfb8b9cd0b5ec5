#include "imaging/load/MagickDecoder.h"

#include <QImage>
#include <new>
#include <optional>

#include "imaging/load/LoadFailures.h"
#include "imaging/load/MagickHeaders.h"
#include "imaging/load/MagickModule.h"
#include "util/Errors.h"
#include "util/Log.h"
#include "util/ProgramModules.h"

namespace orlenta {

namespace {

constexpr int32_t kLogLevel = 5;
constexpr size_t kReasonSize = 512;

const char* CoderOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Pcx: return "PCX";
        case PictureFormat::Sgi: return "SGI";
        case PictureFormat::PhotoCd: return "PCD";
        case PictureFormat::DrHalo: return "CUT";
        default: return nullptr;
    }
}

void LogLine(const char* line) noexcept {
    try {
        WriteLog(line, kLogLevel);
    } catch (...) {
        // A line the log cannot take is lost, not the picture.
    }
}

// The part's calls, started; null with Failure saying why when the part
// cannot be loaded or the library cannot start.
const OrlentaMagickCalls* StartedCalls(std::string& failure) {
    std::string why;
    auto entry = reinterpret_cast<const OrlentaMagickCalls* (*)()>(
        ProgramModuleEntry(kOrlentaMagickModule, kOrlentaMagickEntry, why));
    const OrlentaMagickCalls* calls = entry ? entry() : nullptr;
    if (calls && calls->version != kOrlentaMagickVersion) why = "it belongs to another version of the program";
    if (!why.empty() || !calls) {
        failure = "the part of this program that reads this format could not be loaded (" + why + ")";
        return nullptr;
    }
    char reason[kReasonSize] = {};
    if (calls->start(LogLine, reason, sizeof reason) != kMagickOk) throw Error(reason);
    return calls;
}

// Where the part puts the picture: a bitmap of the loader's own, refused
// above the picture limits, or when there is no memory for it.
struct Target {
    QImage picture;
    std::string sizeFailure;
    bool outOfMemory = false;
};

unsigned char* TargetPixels(void* context, uint32_t width, uint32_t height, int32_t alpha) noexcept {
    auto& target = *static_cast<Target*>(context);
    target.sizeFailure = SizeFailure(width, height);
    if (!target.sizeFailure.empty()) return nullptr;
    // Qt's 32-bit formats hold each pixel as B, G, R, A bytes in memory
    // order on little-endian machines, with no padding between rows.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel order below is little-endian");
    try {
        target.picture = QImage(static_cast<int>(width), static_cast<int>(height),
                                alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } catch (...) {
        target.picture = QImage();
    }
    target.outOfMemory = target.picture.isNull();
    return target.outOfMemory ? nullptr : target.picture.bits();
}

// Why the library's result means no picture, in the loader's words.
std::string ReasonOf(int32_t result, const Target& target, const std::optional<PictureSize>& stated) {
    switch (result) {
        case kMagickResourceLimit:
            if (stated && !SizeFailure(stated->Width, stated->Height).empty())
                return SizeFailure(stated->Width, stated->Height);
            return "the picture could not be decoded (not enough memory)";
        case kMagickUnknownFormat: return kUnknownFormat;
        case kMagickNoPixels: return target.sizeFailure.empty() ? kDamaged : target.sizeFailure;
        default: return kDamaged;
    }
}

// A name that opens the file behind Handle, so that the library reads the
// very file that was probed.
std::string OwnName(int handle) { return "/proc/self/fd/" + std::to_string(handle); }

}  // namespace

bool StartMagick() {
    std::string failure;
    return StartedCalls(failure) != nullptr;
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
    const OrlentaMagickCalls* calls = StartedCalls(failure);
    if (!calls) return {};
    Target target;
    char reason[kReasonSize] = {};
    const int32_t result =
        calls->decode(coder, OwnName(file.Handle()).c_str(), TargetPixels, &target, reason, sizeof reason);
    if (result == kMagickFatal) throw Error(reason);
    if (result == kMagickNoMemory || target.outOfMemory) throw std::bad_alloc();
    failure = result == kMagickOk ? std::string() : ReasonOf(result, target, stated);
    return failure.empty() ? std::move(target.picture) : QImage();
}

}  // namespace orlenta
