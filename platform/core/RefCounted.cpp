#include "platform/core/RefCounted.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void RefCounted::retainWhileDestroyed() {
    std::fputs("RefCounted: a handle was taken to an object while it was being destroyed\n", stderr);
    std::abort();
}

// refCount_ packs the handle count and the object's state into one word, so that retain and
// release stay one add and one compare on the fast path:
//   n >= 0           a plain object with n handles
//   MEMBER + n       a member with n handles (n < 2^28); never freed by them
//   WAITING          an owner whose handles are gone while a member is held from outside:
//                    weak handles see it as gone, a new handle to it aborts
//   DESTROYING - k   being freed: a new handle aborts, k handles let go meanwhile
// Plain 1 -release-> freed, or WAITING when membersHeld(); a member's release while its owner
// is WAITING frees the owner once membersHeld() turns false. The ranges stay apart:
// DESTROYING < MEMBER <= member counts < MEMBER_END < WAITING < 0.
void RefCounted::releaseSlow() const {
    static_assert(DESTROYING < MEMBER && MEMBER < MEMBER_END && MEMBER_END < WAITING && WAITING < 0);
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
