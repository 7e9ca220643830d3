#pragma once

#include "platform/core/Event.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "vexel/VxTypes.h"

namespace vexel {

// Delivers the stage's pointer events to the display objects under the pointer, as the
// debugger's panels expect of the platform: a press or release goes to the object under the
// pointer and then to each of its ancestors (the event's target is that object, for the
// stage's own listeners too), and a move that changes the object under the pointer sends
// "mouseOut" to the objects it left and "mouseOver" to those it entered (deepest first).
// Bitmaps and shapes are never targets (their parent is), nor are objects whose
// mouseEnabled is off; a container whose mouseChildren is off takes its children's hits.
//
// One router per stage, shared by whoever holds it; its stage listeners go when the last
// holder lets it go.
class DebuggerPointerRouter : public RefCounted {
public:
    static Ref<DebuggerPointerRouter> on(platform::Stage& stage);
    ~DebuggerPointerRouter() override;

    // The object that would receive a press at the stage position; null for none.
    static platform::DisplayObject* targetAt(platform::DisplayObjectContainer& root, Float stageX,
                                             Float stageY);

private:
    explicit DebuggerPointerRouter(platform::Stage& stage);
    void onMove(platform::Event& event);
    void onButton(platform::Event& event);

    WeakRef<platform::Stage> _stage;
    WeakRef<platform::DisplayObject> _hovered;
};

}  // namespace vexel
