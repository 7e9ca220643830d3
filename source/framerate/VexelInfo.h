#pragma once

#include "source/framerate/FramerateCategory.h"

namespace game {

// "Vexel Info": the state's class and member count, cameras, cached bitmaps, sounds and
// the game sprite's children.
class VexelInfo : public FramerateCategory {
public:
    VexelInfo();
    void enterFrame(platform::Int deltaTime) override;
};

}  // namespace game
