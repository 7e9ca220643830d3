#include "vexel/system/VxLinkedList.h"

#include <algorithm>

namespace vexel {

VxLinkedList* VxLinkedList::_cachedListsHead = nullptr;
Int VxLinkedList::_NUM_CACHED_VX_LIST = 0;

namespace {
// Pooled items go with the process.
struct ReleaseAtExit {
    ~ReleaseAtExit() { VxLinkedList::clearCache(); }
} releaseAtExit;

// Items made so far and not freed by clearCache.
Int made = 0;
}  // namespace

VxLinkedList* VxLinkedList::recycle() {
    if (!_cachedListsHead) {
        // The pool doubles when it runs dry, so a peak that rises by a few items now and then
        // (a query with a few more overlaps than any before) does not allocate each time.
        const Int more = std::max<Int>(16, made);
        for (Int i = 0; i < more; ++i) {
            auto* item = new VxLinkedList();
            item->exists = false;
            item->next = _cachedListsHead;
            _cachedListsHead = item;
        }
        made += more;
        _NUM_CACHED_VX_LIST += more;
    }
    VxLinkedList* item = _cachedListsHead;
    _cachedListsHead = item->next;
    --_NUM_CACHED_VX_LIST;
    item->exists = true;
    item->next = nullptr;
    return item;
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
        --made;
    }
    _NUM_CACHED_VX_LIST = 0;
}

}  // namespace vexel
