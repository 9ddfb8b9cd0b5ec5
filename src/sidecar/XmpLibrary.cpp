#include "sidecar/XmpLibrary.h"

#include <exiv2/error.hpp>
#include <exiv2/properties.hpp>

#include <cstdlib>
#include <exception>

#include "sidecar/Sidecar.h"

namespace orlenta::sidecar {

namespace {

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// exiv2 writes its warnings to stderr by default; a damaged sidecar is
// reported by our own result instead.
void Silent(int, const char*) {}

// A thread still inside the library when the process ends keeps it: the
// process is ending either way, and waiting for that thread could hang.
void StopLibrary() {
    const std::unique_lock lock(LibraryMutex(), std::try_to_lock);
    if (lock.owns_lock()) Exiv2::XmpParser::terminate();
}

bool StartLibrary() {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(Silent);
    try {
        if (!Exiv2::XmpParser::initialize()) return false;
        std::atexit(StopLibrary);
        Exiv2::XmpProperties::registerNs(kNamespaceUri, kNamespacePrefix);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

XmpLibraryHold::XmpLibraryHold() : lock_(LibraryMutex()) {
    static const bool started = StartLibrary();  // once, under the lock
    if (!started) throw std::runtime_error("the XMP library could not be started");
}

// Deeply nested XML needs no guard here: exiv2 validates the packet before
// the toolkit builds its tree, and refuses 100,000 levels as quickly as 500
// (both tried), without recursion that could end the process.
bool DecodePacket(const std::string& packet, Exiv2::XmpData& data, const XmpLibraryHold&) {
    try {
        return Exiv2::XmpParser::decode(data, packet) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool EncodePacket(const Exiv2::XmpData& data, std::string& packet, const XmpLibraryHold&) {
    try {
        return Exiv2::XmpParser::encode(packet, data,
                                        Exiv2::XmpParser::omitPacketWrapper | Exiv2::XmpParser::useCompactFormat) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace orlenta::sidecar
