#include "platform/app/Heap.h"

#include <malloc.h>

namespace platform::heap {

void configure() {
    static const bool done = [] {
        // A fixed threshold also fixes the trim threshold, which otherwise follows it.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(OWN_MAPPING_BYTES));
        return true;
    }();
    (void)done;
}

}  // namespace platform::heap
