#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace game {

// "118FPS / 120FPS": the smoothed frame rate and the update rate target.
class FramerateCounter : public platform::Sprite {
public:
    FramerateCounter();

    platform::Ref<platform::TextField> fpsNum;
    platform::Ref<platform::TextField> fpsLabel;
    platform::Ref<platform::TextField> fpsPeakLabel;
    platform::Ref<platform::TextField> fpsPeakLabelSmol;
    platform::Float lastFPS = 0;

    void enterFrame(platform::Int deltaTime);

    // The smoothing of one engine step of `elapsed` seconds.
    static platform::Float smooth(platform::Float lastFPS, platform::Float elapsed);

private:
    platform::String buf_;
};

}  // namespace game
