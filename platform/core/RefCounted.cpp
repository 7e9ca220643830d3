#include "platform/core/RefCounted.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void RefCounted::retainWhileDestroyed() {
    std::fputs("RefCounted: a handle was taken to an object while it was being destroyed\n", stderr);
    std::abort();
}

void WeakFlag::release() {
    if (--count == 0) delete this;
}

}  // namespace platform
