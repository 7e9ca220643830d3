#include "platform/core/RefCounted.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void RefCounted::retainWhileDestroyed() {
    std::fputs("RefCounted: a handle was taken to an object while it was being destroyed\n", stderr);
    std::abort();
}

void RefCounted::releaseSlow() const {
    if (refCount_ == 0) {
        if (!membersHeld()) {
            destroyNow();
            return;
        }
        refCount_ = WAITING;
        if (weak_) weak_->alive = false;
    } else if (isMember()) {
        if (owner_->refCount_ == WAITING && !owner_->membersHeld()) owner_->destroyNow();
    }
    // Otherwise a handle let go of an object that is being destroyed.
}

void RefCounted::destroyNow() const {
    refCount_ = DESTROYING;
    if (weak_) weak_->alive = false;
    delete this;
}

void WeakFlag::release() {
    if (--count == 0) delete this;
}

}  // namespace platform
