#pragma once

#include "vexel/math/VxPoint.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel {

// Drags the selection with the pointer; SHIFT lends it to whichever tool is active.
class Mover : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;

    void startDragging();
    void stopDragging() { _dragging = false; }
    void doDragging();
    Bool get_dragging() const { return _dragging; }

private:
    Bool _dragging = false;
    Ref<VxPoint> _lastCursorPosition = makeRef<VxPoint>();
};

}  // namespace vexel
