#pragma once

#include "source/framerate/FramerateCategory.h"

namespace game {

// "Conductor Info": the song position, the beat and step on the play screen, the tempo.
class ConductorInfo : public FramerateCategory {
public:
    ConductorInfo();
    void enterFrame(platform::Int deltaTime) override;
};

}  // namespace game
