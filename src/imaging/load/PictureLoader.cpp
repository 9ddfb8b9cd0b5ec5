// The generic picture loader: the formats of the content probe (in its
// order) and any other that Qt's image readers know, recognised by content
// first and by extension second, delivered as a 32-bit bitmap.
#include "imaging/load/PictureLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/PictureLimits.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/load/FileBytes.h"
#include "imaging/load/FormatDecoders.h"
#include "imaging/load/FormatProbe.h"
#include "imaging/load/IconContainers.h"
#include "imaging/load/LoadFailures.h"
#include "imaging/load/PictureCompleteness.h"
#include "imaging/load/TiffMessages.h"
#include "util/Errors.h"
#include "util/FileIdentity.h"
#include "util/KeptRoom.h"
#include "util/func.h"

namespace orlenta {

namespace {

constexpr int32_t kLogLevel = 5;

// Readers that do not tell the size before decoding are stopped by Qt's
// allocation limit instead. It is set to what the largest allowed picture
// needs at 16 bits per channel (8 bytes a pixel, how Qt decodes 16-bit PNG
// and TIFF), plus a margin, so that it never refuses an allowed picture and
// the pixel check stays the one that speaks for pictures of known size.
constexpr int64_t kDecodedBytesPerPixel = 8;
constexpr int kAllocationLimitMb = static_cast<int>(kMaxPicturePixels * kDecodedBytesPerPixel / (1024 * 1024) + 64);

// Qt's readers set up before the first picture: their allocation limit, and
// the messages of the TIFF library under them kept off the terminal.
void PrepareQtReaders() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMb); });
    RouteTiffMessagesToLog();
}

std::string WithoutQuotes(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

std::string SystemMessage(int code) { return std::generic_category().message(code); }

std::string ReaderFailure(const QImageReader& reader) {
    switch (reader.error()) {
        case QImageReader::UnsupportedFormatError: return kUnknownFormat;
        case QImageReader::DeviceError: return "the file cannot be read";
        default: return kDamaged;
    }
}

// MNG and JNG animations are scripts for libmng: tiny chunks can clone,
// magnify and paste pictures into memory far beyond any size a header
// states, so no check before decoding could bound them. A still picture is
// never stored that way.
bool IsAnimationScript(const QImageReader& reader, const FileBytes& file) {
    const std::string signature = file.At(0, 4);
    return reader.format() == "mng" || reader.format() == "jng" || signature == "\x8aMNG" || signature == "\x8bJNG";
}

// Why File must not reach its decoder although its header passed: an
// animation script, a picture hidden in an icon file above the limits, or
// data that ends before the picture does.
std::string StructureFailure(const QImageReader& reader, const FileBytes& file) {
    if (IsAnimationScript(reader, file)) return "this program does not read MNG animations";
    if (const std::optional<PictureSize> hidden = OversizedIconPicture(file))
        return SizeFailure(hidden->Width, hidden->Height);
    if (!PictureDataComplete(reader.format(), file, reader.size())) return kDamaged;
    return {};
}

// Whether the pixels of a picture of Size (4 bytes each, as Qt decodes
// most pictures) could be had now.
bool RoomFor(const QSize& size) {
    void* probe = std::malloc(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4);
    std::free(probe);
    return probe != nullptr;
}

// Decodes the first picture of Reader's file, refusing from the header a
// picture above the limits. A reader that did not recognise the content
// (one chosen by the extension only) gives no reason of its own.
QImage ReadWith(QImageReader& reader, bool recognised, const FileBytes& file, std::string& failure, QSize& stated) {
    const AllocationFailureWatch watch;
    const QSize size = reader.size();
    if (size.isValid()) {
        stated = size;
        failure = SizeFailure(size.width(), size.height());
        if (!failure.empty()) return {};
    }
    failure = StructureFailure(reader, file);
    if (!failure.empty()) return {};
    // Checked before Qt's reader starts: it must not be stopped inside.
    if (size.isValid()) CheckRoomFor(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4);
    QImage picture = reader.read();
    if (picture.isNull()) {
        // Qt's readers give a null picture when they run out of memory too;
        // a good photo must not be called damaged for that.
        if (watch.Failed() || (size.isValid() && !RoomFor(size))) throw std::bad_alloc();
        failure = recognised ? ReaderFailure(reader) : kUnknownFormat;
        return {};
    }
    failure = SizeFailure(picture.width(), picture.height());
    return failure.empty() ? picture : QImage();
}

// A name that opens the file behind Handle itself, not whatever Name points
// to by now, for a check that must open the file again.
std::string SameFileName(int handle, const std::string& name) {
#ifdef __linux__
    const std::string own = "/proc/self/fd/" + std::to_string(handle);
    if (::access(own.c_str(), R_OK) == 0) return own;
#else
    (void)handle;
#endif
    return name;
}

// The reader that recognises the file's content; null when none does.
std::unique_ptr<QImageReader> ContentReader(QFile& file, const FileBytes& bytes) {
    auto reader = std::make_unique<QImageReader>(&file);
    reader->setDecideFormatFromContent(true);
    if (!reader->canRead()) return nullptr;
    if (!EmptyIconDirectory(bytes)) return reader;
    // Qt's icon reader took a Truevision picture for an empty icon file.
    file.seek(0);
    reader = std::make_unique<QImageReader>(&file, "tga");
    reader->setAutoDetectImageFormat(false);
    return reader->canRead() ? std::move(reader) : nullptr;
}

QByteArray ExtensionOf(const std::string& name) {
    return QFileInfo(QFile::decodeName(name.c_str())).suffix().toLower().toLatin1();
}

QImage ReadByContentThenExtension(QFile& file, const std::string& name, const FileBytes& bytes, std::string& failure,
                                  QSize& stated) {
    const PictureFormat probed = ProbeFormat(bytes);
    if (HasOwnDecoder(probed)) return DecodeOwnFormat(probed, bytes, failure);
    const AllocationFailureWatch watch;
    const std::unique_ptr<QImageReader> byContent = ContentReader(file, bytes);
    // A reader that could not look at the content for lack of memory must
    // not make a good picture "not a picture".
    if (!byContent && watch.Failed()) throw std::bad_alloc();
    // Qt's Truevision reader takes few of the format's forms and prints its
    // complaints; a file it would claim goes to the program's own decoder.
    if (byContent && byContent->format() == "tga") return DecodeOwnFormat(PictureFormat::Targa, bytes, failure);
    if (byContent) {
        // Qt's JPEG reader fills a file that is cut short with grey and calls
        // it a success; a photographer must never get a score for that.
        int width = 0, height = 0;
        if (byContent->format() == "jpeg" && !JpegDataIntact(SameFileName(file.handle(), name), &width, &height)) {
            failure = SizeFailure(width, height);
            if (failure.empty()) failure = kDamaged;
            return {};
        }
        return ReadWith(*byContent, true, bytes, failure, stated);
    }
    const QByteArray extension = ExtensionOf(name);
    const PictureFormat named = FormatOfExtension(extension.toStdString());
    if (HasOwnDecoder(named) && LacksFormatMark(named, bytes)) {
        failure = kUnknownFormat;
        return {};
    }
    if (HasOwnDecoder(named)) return DecodeOwnFormat(named, bytes, failure);
    if (!extension.isEmpty() && QImageReader::supportedImageFormats().contains(extension)) {
        file.seek(0);
        QImageReader byExtension(&file, extension);
        byExtension.setAutoDetectImageFormat(false);
        return ReadWith(byExtension, false, bytes, failure, stated);
    }
    failure = kUnknownFormat;
    return {};
}

// True when the file's content was changed (cut short, or written anew) since
// Before was taken. Moving or renaming it changes nothing that is compared.
bool ChangedSince(int handle, const struct stat& before) { return !FileUnchanged(handle, IdentityOf(before)); }

// Opens Name without following it into a pipe or a device (which could
// block the reader forever) and decodes it. Stated becomes the size the
// file's header gives, when a reader tells it; Identity the file's.
QImage Decode(const std::string& name, std::string& failure, QSize& stated, FileIdentity& identity) {
    const int handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        failure = "the file cannot be opened (" + SystemMessage(errno) + ")";
        return {};
    }
    // Unbuffered: Qt would fill a 16 KB read buffer at the first look into
    // the file, and that look is made while Qt holds the lock of its reader
    // plugins. Qt's code there is not built to unwind: a std::bad_alloc
    // thrown through it left the lock taken, and every later picture waited
    // on it for ever. It costs read calls: 4,251 instead of 745 for a 10 MB
    // PNG and a 13 MB TIFF, milliseconds beside their analysis.
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        failure = "the file cannot be opened";
        return {};
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = "this is not a regular file";
        return {};
    }
    if (info.st_size == 0) {
        failure = "the file is empty";
        return {};
    }
    identity = IdentityOf(info);
    // Every look into the file, the decoder's included, is at the file behind
    // this one handle: a file renamed, deleted or replaced meanwhile is still
    // read whole. One cut short or written anew in place is caught afterwards.
    QImage picture = ReadByContentThenExtension(file, name, FileBytes(handle, info.st_size), failure, stated);
    if (!picture.isNull() && ChangedSince(handle, info)) {
        failure = "the file changed while it was being read";
        return {};
    }
    return picture;
}

// Empty when Name is a file, else why not ("File is not found" in the log).
std::string MissingFileFailure(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) return "the file does not exist";
        return "the file cannot be reached (" + SystemMessage(code) + ")";
    }
    if (S_ISDIR(info.st_mode)) return "this is a folder, not a picture file";
    return {};
}

// Copies Count rows of Rows (32 bits a pixel) into Dest from row DestTop on.
void CopyRows(const QImage& rows, int count, int destTop, uint32_t alphaBits, Bitmap32& dest) {
    for (int r = 0; r < count; ++r) {
        const auto* from = reinterpret_cast<const uint32_t*>(rows.constScanLine(r));
        uint32_t* to = dest.ScanLine(destTop + r);
        for (int x = 0; x < dest.Width(); ++x) to[x] = from[x] | alphaBits;
    }
}

// Rows per band of a conversion: at most 64, so that a large picture is
// never held three times, and fewer than 2^17 pixels, below which Qt
// converts on the calling thread. From there on it splits the work over its
// shared pool and waits for every part, which would hang for ever when the
// pool cannot start a thread.
int BandRows(int width) {
    constexpr int64_t kUnsplitPixels = (int64_t{1} << 17) - 1;
    return static_cast<int>(std::clamp<int64_t>(kUnsplitPixels / std::max(width, 1), 1, 64));
}

// Copies Picture into Dest, through its colour table when it has one. The
// alpha channel is kept only when the picture has one. Other formats are
// converted band by band.
void CopyToBitmap(const QImage& picture, Bitmap32& dest) {
    const int bandRows = BandRows(picture.width());
    const bool ownAlpha = picture.hasAlphaChannel();
    const QImage::Format format = ownAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const uint32_t alphaBits = ownAlpha ? 0u : 0xFF000000u;
    const int width = picture.width();
    const int height = picture.height();
    dest.SetSize(width, height);
    if (picture.format() == format) {
        CopyRows(picture, height, 0, alphaBits, dest);
        return;
    }
    for (int top = 0; top < height; top += bandRows) {
        const int count = std::min(bandRows, height - top);
        const QImage band = picture.copy(0, top, width, count).convertToFormat(format);
        if (band.isNull()) throw std::bad_alloc();
        CopyRows(band, count, top, alphaBits, dest);
    }
}

}  // namespace

void LoadPicture(const std::string& fileName, PictureHolder& holder) {
    const std::string name = WithoutQuotes(fileName);
    if (name.empty()) {
        holder.Failure = "no file name was given";
        return;
    }
    // The system would cut the name at a NUL byte and open another file.
    holder.Failure = name.find('\0') == std::string::npos ? MissingFileFailure(name) : "the file does not exist";
    if (!holder.Failure.empty()) {
        WriteLog(name + ": File is not found", kLogLevel);
        return;
    }
    try {
        PrepareQtReaders();
        holder.Picture = Decode(name, holder.Failure, holder.StatedSize, holder.Identity);
    } catch (const std::bad_alloc&) {
        throw;  // not the picture's fault: the caller says so
    } catch (const std::exception& error) {
        holder.Failure = std::string("the picture could not be decoded (") + error.what() + ")";
    } catch (...) {
        holder.Failure = "the picture could not be decoded";
    }
    if (!holder.Failure.empty()) WriteLog(name + ": Loading error", kLogLevel);
}

void LoadPicture32(const std::string& fileName, Bitmap32& dest, std::string& failure, FileIdentity* identity) {
    dest.SetSize(0, 0);
    PictureHolder holder;
    try {
        LoadPicture(fileName, holder);
    } catch (const std::bad_alloc&) {
        if (!holder.StatedSize.isValid()) throw;
        throw MemoryError(MemoryFailure(holder.StatedSize.width(), holder.StatedSize.height()));
    }
    failure = holder.Failure;
    if (holder.Picture.isNull()) return;
    if (identity && holder.Failure.empty()) *identity = holder.Identity;
    try {
        CopyToBitmap(holder.Picture, dest);
    } catch (const std::bad_alloc&) {
        dest.SetSize(0, 0);
        throw MemoryError(MemoryFailure(holder.Picture.width(), holder.Picture.height()));
    }
}

void LoadPicture32(const std::string& fileName, Bitmap32& dest) {
    std::string failure;
    LoadPicture32(fileName, dest, failure);
}

}  // namespace orlenta
