/*
 * Sets up the root of the display list, keeps its frame rate in range and passes on frame and
 * resize events.
 */
#include "platform/display/Stage.h"

namespace platform {

Stage::Stage(Int width, Int height, Float frameRate) : stageWidth(width), stageHeight(height), frameRate_(1) {
    stage_ = this;
    isStage_ = true;
    set_frameRate(frameRate);
}

Float Stage::set_frameRate(Float v) {
    // Written negated so that NaN also becomes 1; 5000 ends up as 1000.
    if (!(v >= 1)) v = 1;
    if (v > 1000) v = 1000;
    frameRate_ = v;
    return v;
}

bool Stage::dispatchEvent(Event& event) {
    if (event.type != Event::ENTER_FRAME) return DisplayObjectContainer::dispatchEvent(event);
    bool any = DisplayObjectContainer::dispatchEvent(event);
    DisplayObject::broadcast(event);
    return any;
}

void Stage::resize(Int width, Int height) {
    if (width == stageWidth && height == stageHeight) return;
    // Stored before dispatching, so listeners read the new size.
    stageWidth = width;
    stageHeight = height;
    dispatch(Event::RESIZE);
}

}  // namespace platform
