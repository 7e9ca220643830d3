#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxBitmapDataPoolNode.h"

namespace vexel {

// Bitmaps given up by their users, kept for reuse: at most maxLength of them, from the most
// recently returned (_head) to the oldest (_tail), which is disposed first when room is
// needed. Per-frame pixel work takes its scratch bitmaps here, so a warm pool creates none.
//
// A bitmap handed out by get belongs to the caller until it is put back; a bitmap evicted or
// cleared is disposed. Main thread only.
class VxBitmapDataPool {
public:
    static Int get_maxLength() { return maxLength; }
    // Disposes the oldest bitmaps while more than value are pooled. Returns value.
    static Int set_maxLength(Int value);
    static Int get_length() { return length; }

    // The most recently returned bitmap of that transparency that is at least width by height
    // (exactly, with exactSize); with a fill colour, its top-left width by height pixels are
    // filled and the rest keeps its old pixels. With none in the pool, a new bitmap of the size
    // filled with the colour (white when none is given).
    static Ref<platform::BitmapData> get(Int width, Int height, Bool transparent = true,
                                         std::optional<uint32_t> fillColor = std::nullopt,
                                         Bool exactSize = false);
    // Gives the bitmap up to the pool, disposing the oldest one when the pool is full. With
    // maxLength 0 or less nothing is pooled: the bitmap is disposed. Null and disposed bitmaps
    // are ignored; a bitmap must be put once.
    static void put(const Ref<platform::BitmapData>& bmd);
    // Disposes every pooled bitmap.
    static void clear();

    // The list, head to tail, for tests and the debugger.
    static const VxBitmapDataPoolNode* get_head() { return _head; }
    static const VxBitmapDataPoolNode* get_tail() { return _tail; }

private:
    static inline Int maxLength = 8;
    static inline Int length = 0;
    static inline VxBitmapDataPoolNode* _head = nullptr;
    static inline VxBitmapDataPoolNode* _tail = nullptr;
    static inline platform::Rectangle _rect;
    // Every node ever made; nodes out of the list wait in _free for reuse, so put allocates
    // only while the pool grows to a size it never had.
    static inline std::vector<std::unique_ptr<VxBitmapDataPoolNode>> _nodes;
    static inline VxBitmapDataPoolNode* _free = nullptr;

    static void unlink(VxBitmapDataPoolNode* node);
    static void evictOldest();
};

}  // namespace vexel
