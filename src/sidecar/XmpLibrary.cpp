#include "sidecar/XmpLibrary.h"

#include <exiv2/error.hpp>
#include <exiv2/properties.hpp>

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

#include "sidecar/Sidecar.h"
#include "sidecar/ToolkitRoom.h"

namespace orlenta::sidecar {

namespace {

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Whether the library runs; touched under the lock only.
bool started = false;

// exiv2 writes its warnings to stderr by default; a damaged sidecar is
// reported by our own result instead.
void Silent(int, const char*) {}

// Stops the library, whatever state a failure left it in. Its toolkit keeps
// its own lock taken after some calls until the caller has copied the
// answer; when that copy runs out of memory, the lock stays taken and the
// next call would wait for it for ever. A stop and a new start make the
// toolkit's lock afresh.
void StopNow() {
    started = false;
    try {
        Exiv2::XmpParser::terminate();
    } catch (...) {
    }
}

// A thread still inside the library when the process ends keeps it: the
// process is ending either way, and waiting for that thread could hang.
void StopLibrary() {
    const std::unique_lock lock(LibraryMutex(), std::try_to_lock);
    if (lock.owns_lock() && started) StopNow();
}

// The toolkit throws its own error type, which is no std::exception,
// besides exiv2's errors and std::bad_alloc; none may leave this file. A
// start that failed (short of memory, say) is undone, so that the next hold
// starts the library afresh instead of using half of it.
bool StartLibrary() {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(Silent);
    try {
        if (Exiv2::XmpParser::initialize()) {
            Exiv2::XmpProperties::registerNs(kNamespaceUri, kNamespacePrefix);
            return true;
        }
    } catch (...) {
    }
    StopNow();
    return false;
}

// Starts the library when it is stopped. Called under the lock.
bool LibraryStarted() {
    static bool stopsAtExit = false;
    if (!started) started = StartLibrary();
    if (started && !stopsAtExit) stopsAtExit = std::atexit(StopLibrary) == 0;
    return started;
}

// Whether the toolkit has room to work on a packet of Bytes: it needs a
// few times the packet, and some room of its own.
bool RoomToWork(size_t bytes) {
    void* room = std::malloc(bytes * 4 + (size_t{1} << 20));
    std::free(room);
    return room != nullptr;
}

// One call into the toolkit on a packet of about Bytes: true when it
// worked. exiv2's errors (a value it cannot take) say that the packet will
// not do; a lack of memory and whatever else the library throws are passed
// on. After any failure the library is stopped, so that the next hold
// finds it whole.
template <class Work>
bool ToolkitCall(size_t bytes, Work work) {
    bool worked = false;
    try {
        const ToolkitRoom room(bytes * 8 + (size_t{1} << 20));
        worked = work();
    } catch (const Exiv2::AnyError&) {
    } catch (...) {
        StopNow();
        throw;
    }
    if (!worked) StopNow();
    return worked;
}

bool Decoded(const std::string& packet, Exiv2::XmpData& data) {
    return ToolkitCall(packet.size(), [&] { return Exiv2::XmpParser::decode(data, packet) == 0; });
}

bool Encoded(const Exiv2::XmpData& data, std::string& packet, size_t expected) {
    return ToolkitCall(expected, [&] {
        return Exiv2::XmpParser::encode(packet, data,
                                        Exiv2::XmpParser::omitPacketWrapper | Exiv2::XmpParser::useCompactFormat) == 0;
    });
}

}  // namespace

XmpLibraryHold::XmpLibraryHold() : lock_(LibraryMutex()) {
    if (LibraryStarted()) return;
    if (!RoomToWork(0)) throw std::bad_alloc();
    throw std::runtime_error("the XMP library could not be started");
}

// Deeply nested XML needs no guard here: exiv2 validates the packet before
// the toolkit builds its tree, and refuses 100,000 levels as quickly as 500
// (both tried), without recursion that could end the process.
bool DecodePacket(const std::string& packet, Exiv2::XmpData& data, const XmpLibraryHold&) {
    // Short of memory, the toolkit fails as it fails on a broken packet; a
    // second try tells a passing lack from the packet, and a lasting lack
    // shows in the room that is left.
    if (Decoded(packet, data)) return true;
    if (!LibraryStarted() || !RoomToWork(packet.size())) throw std::bad_alloc();
    if (Decoded(packet, data)) return true;
    if (!RoomToWork(packet.size())) throw std::bad_alloc();
    return false;
}

bool EncodePacket(const Exiv2::XmpData& data, std::string& packet, size_t expected, const XmpLibraryHold&) {
    if (Encoded(data, packet, expected)) return true;
    if (!RoomToWork(expected)) throw std::bad_alloc();
    return false;
}

}  // namespace orlenta::sidecar
