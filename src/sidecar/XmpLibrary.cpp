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

void StopLibrary() { Exiv2::XmpParser::terminate(); }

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

// Nesting deeper than this is no sidecar any tool writes (darktable's
// history is eight levels deep), and the toolkit's parser recurses per
// level: a file of a million open tags would end the process.
constexpr int kMaxDepth = 100;

bool NestedTooDeeply(const std::string& packet) {
    int depth = 0;
    for (size_t i = 0; i + 1 < packet.size(); ++i) {
        if (packet[i] != '<') continue;
        const char next = packet[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            const size_t end = packet.find('>', i);
            if (end == std::string::npos) return false;  // the parser refuses it anyway
            if (packet[end - 1] != '/' && ++depth > kMaxDepth) return true;
            i = end;
        }
    }
    return false;
}

}  // namespace

XmpLibraryHold::XmpLibraryHold() : lock_(LibraryMutex()) {
    static const bool started = StartLibrary();  // once, under the lock
    if (!started) throw std::runtime_error("the XMP library could not be started");
}

bool DecodePacket(const std::string& packet, Exiv2::XmpData& data, const XmpLibraryHold&) {
    if (NestedTooDeeply(packet)) return false;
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
