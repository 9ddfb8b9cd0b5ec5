#include "ui/LargeBuffers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orlenta::ui {

void ReturnLargeBuffersAtOnce() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace orlenta::ui
