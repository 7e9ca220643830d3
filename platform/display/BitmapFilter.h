#pragma once

#include "platform/core/RefCounted.h"

namespace platform {

// Base of the filters a display object can carry (the GL renderer applies them; drawing
// into a BitmapData does not). Filters are shared by reference: a display object's filter
// list holds the same objects that were assigned to it.
class BitmapFilter : public RefCounted {
public:
    ~BitmapFilter() override = default;
};

}  // namespace platform
