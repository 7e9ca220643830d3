#pragma once

#include <map>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapFilter.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

// Display filters by name, for scripts: made, filled and read by name only.
class FilterMap : public platform::RefCounted {
    VX_PROPERTIES_ROOT(FilterMap)
public:
    // Each filter is shared with whoever made it.
    std::map<platform::String, platform::Ref<platform::BitmapFilter>> entries;
};

}  // namespace game
