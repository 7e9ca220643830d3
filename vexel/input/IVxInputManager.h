#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// The contract of every input manager that the input front-end drives: updated once per
// step in registration order, reset on game resets and state switches, told of focus
// changes while VxG.autoPause is on.
class IVxInputManager : public RefCounted, public IVxDestroyable {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace vexel
