#pragma once

#include "vexel/VxObject.h"
#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// One item of the singly linked, pooled object lists of the quad tree. A list is a head and
// a tail item; an empty list is a single item without object.
//
// Items are taken with recycle and given back with destroy, which returns the whole chain
// from that item on; whoever holds a head owns its chain, the free stack owns the pooled
// items. The item keeps its object alive until it is destroyed, so an overlap callback may
// drop an object from its group while the tree still lists it.
class VxLinkedList : public IVxDestroyable {
    static VxLinkedList* _cachedListsHead;
    static Int _NUM_CACHED_VX_LIST;

public:
    // The items in the free stack.
    static Int get_numCached() { return _NUM_CACHED_VX_LIST; }

    Ref<VxObject> object;
    VxLinkedList* next = nullptr;
    Bool exists = true;

    // An item from the free stack, or a new one.
    static VxLinkedList* recycle();
    // Frees every pooled item.
    static void clearCache();

    // Returns this item and every item after it to the free stack; nothing for an item
    // already there.
    void destroy() override;

private:
    VxLinkedList() = default;
    VxLinkedList(const VxLinkedList&) = delete;
    VxLinkedList& operator=(const VxLinkedList&) = delete;
};

}  // namespace vexel
