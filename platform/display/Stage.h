#pragma once

#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Types.h"

namespace platform {

// The stage: the window's content area and the source of the frame, focus, resize, key
// and mouse events. A headless stage (no window) is driven by tests frame by frame.
class Stage : public EventDispatcher {
public:
    Stage(Int width, Int height, Float frameRate = 60);

    Int stageWidth;
    Int stageHeight;
    uint32_t color = 0xFF000000;  // background, ARGB
    std::string scaleMode = "noScale";
    std::string align = "TL";
    std::string displayState = "normal";
    bool focused = true;
    Float mouseX = 0;
    Float mouseY = 0;

    Float get_frameRate() const { return frameRate_; }
    // Changeable at run time; values below 1 are raised to 1.
    Float set_frameRate(Float v);

    // The name of the render context behind this stage ("opengl" with a window).
    std::string renderContextType = "opengl";

    // Applies a new size and dispatches "resize".
    void resize(Int width, Int height);

private:
    Float frameRate_;
};

}  // namespace platform
