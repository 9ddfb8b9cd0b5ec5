#include "imaging/load/ExifOrientation.h"

#include <exiv2/error.hpp>
#include <exiv2/exif.hpp>
#include <exiv2/version.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

namespace orlenta {

namespace {

// A JPEG's EXIF block lies in an APP1 segment, which holds at most 65,533
// bytes; the segments before the picture data are walked within the first
// megabyte at most, so neither a huge nor an endless file is read whole.
constexpr long kMarkerArea = 1 << 20;
constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadExact(std::FILE* file, unsigned char* into, size_t count) { return std::fread(into, 1, count, file) == count; }

// exiv2 prints its warnings unless told not to; ours come as results. It is
// driven one call at a time: its tables are shared.
std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

void Silent(int, const char*) {}

void SilenceLibrary() {
    static const bool silenced = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(Silent);
        return true;
    }();
    (void)silenced;
}

// The EXIF block of the JPEG File, or empty when it has none (or is no JPEG).
std::string FindExifBlock(std::FILE* file) {
    unsigned char start[2];
    if (!ReadExact(file, start, 2) || start[0] != 0xFF || start[1] != 0xD8) return {};
    while (std::ftell(file) < kMarkerArea) {
        unsigned char marker[2];
        if (!ReadExact(file, marker, 1)) return {};
        if (marker[0] != 0xFF) return {};
        do {  // fill bytes
            if (!ReadExact(file, marker + 1, 1)) return {};
        } while (marker[1] == 0xFF);
        const unsigned char kind = marker[1];
        if (kind == 0xD8 || kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) continue;  // no length
        if (kind == 0xDA || kind == 0xD9) return {};  // the picture data: no EXIF before it
        unsigned char length[2];
        if (!ReadExact(file, length, 2)) return {};
        const size_t size = (size_t{length[0]} << 8) | length[1];
        if (size < 2) return {};
        if (kind == 0xE1 && size >= 2 + sizeof kExifHeader) {
            std::string segment(size - 2, '\0');
            if (!ReadExact(file, reinterpret_cast<unsigned char*>(segment.data()), segment.size())) return {};
            if (segment.compare(0, sizeof kExifHeader, reinterpret_cast<const char*>(kExifHeader),
                                sizeof kExifHeader) == 0)
                return segment.substr(sizeof kExifHeader);
            continue;  // an XMP packet, also in APP1
        }
        if (std::fseek(file, static_cast<long>(size - 2), SEEK_CUR) != 0) return {};
    }
    return {};
}

}  // namespace

OrientationRead OrientationOfExifBlock(const unsigned char* tiff, size_t size) {
    OrientationRead read;
    if (size == 0) return read;
    SilenceLibrary();
    const std::lock_guard lock(LibraryMutex());
    try {
        Exiv2::ExifData data;
        // Most damage exiv2 only logs (muted here): a block that gave
        // nothing at all is reported as damaged.
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, tiff, static_cast<uint32_t>(size));
        if (order == Exiv2::invalidByteOrder || data.empty()) {
            read.warning = "the EXIF block is damaged: nothing in it can be read";
            return read;
        }
        const auto found = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (found == data.end()) return read;
        if (found->count() < 1) {
            read.warning = "the EXIF orientation has no value";
            return read;
        }
        const long value = found->toLong();
        if (value < 1 || value > 8) {
            read.warning = "the EXIF orientation " + std::to_string(value) + " is not one of 1 to 8";
            return read;
        }
        read.orientation = static_cast<int>(value);
    } catch (const std::exception& e) {
        read = {};
        read.warning = std::string("the EXIF block cannot be read: ") + e.what();
    }
    return read;
}

OrientationRead ReadExifOrientation(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rbe"));
    if (!file) return {};  // the picture's own reading reports what is wrong
    const std::string block = FindExifBlock(file.get());
    return OrientationOfExifBlock(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

}  // namespace orlenta
