#pragma once

#include "vexel/input/IVxInputManager.h"

namespace vexel {

// The touch manager (VxG.touches). This desktop build receives no touch events, so there
// are never touches to update or reset.
class VxTouchManager : public IVxInputManager {
public:
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

}  // namespace vexel
