#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace game {

// The heap in use and the highest use seen ("12.50 MB / 20.00 MB").
class MemoryCounter : public platform::Sprite {
public:
    MemoryCounter();

    platform::Ref<platform::TextField> memoryText;
    platform::Ref<platform::TextField> memoryPeakText;
    platform::Float memory = 0;
    platform::Float memoryPeak = 0;

    void enterFrame(platform::Int deltaTime);
    // What the counter reads each frame (tests put in their own).
    static inline platform::Float (*memoryInUse)() = nullptr;

private:
    platform::Float shownMemory_ = -1;
    platform::Float shownPeak_ = -1;
};

}  // namespace game
