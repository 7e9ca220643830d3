/*
 * Recycles both bitmaps and the list nodes that hold them. put links at the head, get searches
 * from the head for the first fit, and eviction takes the tail. Removals go through unlink, which
 * keeps both ends, the length and the free list in step.
 */
#include "vexel/util/VxBitmapDataPool.h"

namespace vexel {

using platform::BitmapData;

// Clears the node's bitmap reference and reuses next as the free-list link. Callers must therefore
// dispose or copy bmd beforehand and cannot walk on from the node afterwards.
void VxBitmapDataPool::unlink(VxBitmapDataPoolNode* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        _head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        _tail = node->prev;
    --length;
    node->bmd = nullptr;
    node->prev = nullptr;
    node->next = _free;
    _free = node;
}

void VxBitmapDataPool::evictOldest() {
    if (!_tail) return;
    _tail->bmd->dispose();
    unlink(_tail);
}

Int VxBitmapDataPool::set_maxLength(Int value) {
    // The tail check ends the loop for a negative value, which even a length of 0 exceeds.
    if (value != maxLength)
        while (length > value && _tail) evictOldest();
    return maxLength = value;
}

Ref<BitmapData> VxBitmapDataPool::get(Int width, Int height, Bool transparent,
                                      std::optional<uint32_t> fillColor, Bool exactSize) {
    for (VxBitmapDataPoolNode* node = _head; node; node = node->next) {
        const BitmapData& b = *node->bmd;
        if (b.get_transparent() != transparent) continue;
        const Bool fits = exactSize ? b.get_width() == width && b.get_height() == height
                                    : b.get_width() >= width && b.get_height() >= height;
        if (!fits) continue;
        // Held here first, because unlink drops the node's own reference.
        Ref<BitmapData> bmd = node->bmd;
        unlink(node);
        if (fillColor) {
            _rect.setTo(0, 0, width, height);
            bmd->fillRect(_rect, *fillColor);
        }
        return bmd;
    }
    return makeRef<BitmapData>(width, height, transparent, fillColor.value_or(0xFFFFFFFFu));
}

void VxBitmapDataPool::put(const Ref<BitmapData>& bmd) {
    if (!bmd || bmd->get_disposed()) return;
    // Nothing fits in a pool of no room: the bitmap is given up for good.
    if (maxLength <= 0) {
        bmd->dispose();
        return;
    }
    // One eviction is enough: set_maxLength trims the list, so length is never above maxLength
    // here.
    if (length >= maxLength) evictOldest();
    VxBitmapDataPoolNode* node = _free;
    if (node) {
        _free = node->next;
    } else {
        _nodes.push_back(std::make_unique<VxBitmapDataPoolNode>());
        node = _nodes.back().get();
    }
    node->bmd = bmd;
    node->prev = nullptr;
    node->next = _head;
    if (_head)
        _head->prev = node;
    else
        _tail = node;
    _head = node;
    ++length;
}

void VxBitmapDataPool::clear() {
    while (_head) {
        _head->bmd->dispose();
        unlink(_head);
    }
}

}  // namespace vexel
