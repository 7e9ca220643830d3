#pragma once

#include <string>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The stage: the root of the display list, the window's content area and the source of
// the frame, focus, resize, key and mouse events. A headless stage (no window) is driven
// by tests frame by frame. Objects added below it receive "addedToStage".
class Stage : public DisplayObjectContainer {
public:
    Stage(Int width, Int height, Float frameRate = 60);

    Int stageWidth;
    Int stageHeight;
    uint32_t color = 0xFF000000;  // background, ARGB
    std::string scaleMode = "noScale";
    std::string align = "TL";
    std::string displayState = "normal";
    bool focused = true;  // the window has the input focus
    Float mouseX = 0;
    Float mouseY = 0;
    // The display object that receives key input; none when expired.
    WeakRef<DisplayObject> focus;

    Float get_frameRate() const { return frameRate_; }
    // Changeable at run time; values below 1 are raised to 1.
    Float set_frameRate(Float v);

    // The name of the render context behind this stage ("opengl" with a window).
    std::string renderContextType = "opengl";

    // Applies a new size and dispatches "resize".
    void resize(Int width, Int height);

    // "enterFrame" goes to the stage's listeners, then to every other display object's.
    bool dispatchEvent(Event& event) override;

private:
    Float frameRate_;
};

}  // namespace platform
