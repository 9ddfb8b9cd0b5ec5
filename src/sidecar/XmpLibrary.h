#pragma once
// The one door to exiv2's XMP support. The library prints its warnings
// unless told not to, keeps global state (its registry of namespaces, the
// XMP toolkit) that is not safe to touch from two threads, and reports
// failures both as exceptions and as return codes. Here it is started once,
// silenced, driven one call at a time, and every failure is a result.
#include <exiv2/xmp_exiv2.hpp>

#include <mutex>
#include <string>

namespace orlenta::sidecar {

// Holds the library for one read-modify-write of a sidecar; started (once
// per process, stopped at exit) by the first hold.
class XmpLibraryHold {
public:
    XmpLibraryHold();
    XmpLibraryHold(const XmpLibraryHold&) = delete;
    XmpLibraryHold& operator=(const XmpLibraryHold&) = delete;

private:
    std::unique_lock<std::mutex> lock_;
};

// Packet (the whole text of a sidecar) into Data; false when it is not
// XMP. Throws std::bad_alloc when memory is too short to tell, and passes on
// whatever else the library throws. Needs a hold.
bool DecodePacket(const std::string& packet, Exiv2::XmpData& data, const XmpLibraryHold&);
// Data as the text of a sidecar of about Expected bytes; false when the
// library refuses. Throws as DecodePacket does. Needs a hold.
bool EncodePacket(const Exiv2::XmpData& data, std::string& packet, size_t expected, const XmpLibraryHold&);

}  // namespace orlenta::sidecar
