#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// One link of an effect sprite's chain: it may consume the bitmap it is given and returns
// the one to pass on. Its offset moves the drawn picture (an effect may enlarge it).
class IVxEffect : public RefCounted, public IVxDestroyable {
public:
    ~IVxEffect() override = default;
    virtual Bool get_active() const = 0;
    virtual Bool set_active(Bool value) = 0;
    virtual VxPoint* get_offset() const = 0;
    virtual void update(Float elapsed) = 0;
    virtual Ref<platform::BitmapData> apply(const Ref<platform::BitmapData>& bitmap) = 0;
};

}  // namespace vexel
