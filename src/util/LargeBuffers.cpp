#include "util/LargeBuffers.h"

// Any header of the C library defines __GLIBC__; the test below needs it.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orlenta {

void ReturnLargeBuffersAtOnce() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace orlenta
