#pragma once
// Memory set aside for one call into the XMP toolkit inside exiv2. After
// some calls the toolkit keeps its own lock taken until its caller, exiv2,
// has copied the answer into a string; when that copy runs out of memory,
// the exception leaves the lock taken, and the toolkit's own objects,
// destroyed on the way out, wait for that lock for ever. No caller can
// free it. So while a call runs, an allocation that the C library refuses
// on that thread is served from this room instead: the toolkit never sees
// one fail. The room is only address space until it is used.
#include <cstddef>

namespace orlenta::sidecar {

class ToolkitRoom {
public:
    // Sets Bytes aside for the calls on this thread until the room is
    // destroyed; throws std::bad_alloc when that much cannot be had, before
    // the toolkit is called.
    explicit ToolkitRoom(size_t bytes);
    ~ToolkitRoom();
    ToolkitRoom(const ToolkitRoom&) = delete;
    ToolkitRoom& operator=(const ToolkitRoom&) = delete;

private:
    struct Room* room_;
    Room* outer_;
};

}  // namespace orlenta::sidecar
