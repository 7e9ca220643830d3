#include "vexel/system/VxLinkedList.h"

namespace vexel {

VxLinkedList* VxLinkedList::_cachedListsHead = nullptr;
Int VxLinkedList::_NUM_CACHED_VX_LIST = 0;

namespace {
// Pooled items go with the process.
struct ReleaseAtExit {
    ~ReleaseAtExit() { VxLinkedList::clearCache(); }
} releaseAtExit;
}  // namespace

VxLinkedList* VxLinkedList::recycle() {
    if (VxLinkedList* item = _cachedListsHead) {
        _cachedListsHead = item->next;
        --_NUM_CACHED_VX_LIST;
        item->exists = true;
        item->next = nullptr;
        return item;
    }
    return new VxLinkedList();
}

void VxLinkedList::destroy() {
    // Walked rather than recursed, so a long list cannot exhaust the stack; the last item
    // still goes onto the free stack first.
    VxLinkedList* reversed = nullptr;
    for (VxLinkedList* item = this; item && item->exists;) {
        VxLinkedList* following = item->next;
        item->object = nullptr;
        item->exists = false;
        item->next = reversed;
        reversed = item;
        item = following;
    }
    while (reversed) {
        VxLinkedList* item = reversed;
        reversed = item->next;
        item->next = _cachedListsHead;
        _cachedListsHead = item;
        ++_NUM_CACHED_VX_LIST;
    }
}

void VxLinkedList::clearCache() {
    while (VxLinkedList* item = _cachedListsHead) {
        _cachedListsHead = item->next;
        delete item;
    }
    _NUM_CACHED_VX_LIST = 0;
}

}  // namespace vexel
