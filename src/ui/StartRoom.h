#pragma once
// Whether there is room to open the window at all, asked before Qt starts.
// Qt's start takes some 50 MB of address space beyond the loaded program
// (the stacks of its threads, fonts, icons) and a thread for the session
// bus, and Qt is not made to survive the lack of either: short of memory it
// aborted or crashed inside its icon loader, and when the bus thread could
// not start, its accessibility bridge waited for that thread for ever,
// before any window showed and deaf to SIGTERM.
#include <cstddef>

namespace orlenta::ui {

// What the window's start needs beyond the loaded program, with a margin.
inline constexpr size_t kWindowStartRoom = size_t{64} << 20;

// What the window's thread keeps for itself once it runs: the worker's
// large buffers leave this much of a limited address space unmapped, for
// Qt's painting (glyph caches, the thumbnail strip, the map's blink) and
// the failure box, none of which Qt checks. Measured under Xvfb: the first
// paint, the strip and two failure boxes took 12 MB of address space (the
// worker's start among them), a picture shown and stepped through 8 MB.
// Twice that would cost the window the 2-megapixel photo that it analyses
// under a 200 MB limit.
inline constexpr size_t kWindowThreadRoom = size_t{16} << 20;

// True when Bytes of address space can be had at once and a thread can
// start; neither is kept.
bool RoomToStart(size_t bytes = kWindowStartRoom);

}  // namespace orlenta::ui
