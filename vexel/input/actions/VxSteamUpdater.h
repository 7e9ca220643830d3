#pragma once

#include "vexel/input/IVxInputManager.h"

namespace vexel {

// The input manager that would poll Steam controllers; with no Steam service it does nothing
// and nothing registers it.
class VxSteamUpdater : public IVxInputManager {
public:
    Float controllerTime = 0;
    Float originTime = 0;

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

}  // namespace vexel
