#include "platform/memory_release.h"

#include <malloc.h>

namespace wertan {

void releaseLargeBlocksWhenFreed() {
    // A fixed threshold also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

} // namespace wertan
