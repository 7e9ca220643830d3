#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// One pooled bitmap in VxBitmapDataPool's list. The pool owns every node and links them
// itself; a node that leaves the list is kept for the next put.
class VxBitmapDataPoolNode {
public:
    VxBitmapDataPoolNode(Ref<platform::BitmapData> bmd_ = nullptr, VxBitmapDataPoolNode* prev_ = nullptr,
                         VxBitmapDataPoolNode* next_ = nullptr)
        : bmd(std::move(bmd_)), prev(prev_), next(next_) {}

    Ref<platform::BitmapData> bmd;
    // The next more recent node; null at the head.
    VxBitmapDataPoolNode* prev = nullptr;
    // The next older node; null at the tail.
    VxBitmapDataPoolNode* next = nullptr;
};

}  // namespace vexel
