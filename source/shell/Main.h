#pragma once

#include <cstdint>

#include "platform/core/Types.h"
#include "platform/display/Sprite.h"

namespace game {

// The game's root display object on the stage: the engine's game, the frame-rate display
// and the watermark, the crash handler and the post-update restart.
class Main : public platform::Sprite {
public:
    Main();
    ~Main() override;

    // The running root; null before one exists and after it is gone.
    static Main* current();

    // Whether watermarks are wanted (the save's "watermark").
    static inline bool watermarks = true;

    // The stage's frame rate. Caps of 0 or below (a missing setting reads 0) keep the
    // current rate: a rate of 0 would stall the loop.
    void setFPSCap(platform::Float cap);
    platform::Float getFPSCap() const;
    // The colour of the frame-rate display's text.
    void changeFPSColor(uint32_t color);
};

}  // namespace game
