#pragma once

#include <vector>

#include "platform/display/BitmapFilter.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The filters shown on a camera. The camera keeps the list it is given, shared with
// whoever set it, so that later changes to the list show at the camera's next update.
class VxCameraFilters : public RefCounted, public std::vector<Ref<platform::BitmapFilter>> {
public:
    VxCameraFilters() = default;
    VxCameraFilters(std::initializer_list<Ref<platform::BitmapFilter>> filters)
        : std::vector<Ref<platform::BitmapFilter>>(filters) {}
};

}  // namespace vexel
