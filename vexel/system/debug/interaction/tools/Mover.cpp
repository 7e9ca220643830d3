/*
 * Shifts the selected objects by the distance the pointer moved since the last recorded position.
 * A press starts the drag, later updates with the button held apply the difference, and a release
 * ends it. The position is recorded last in update, so the next difference starts from there.
 */
#include "vexel/system/debug/interaction/tools/Mover.h"

#include "vexel/VxObject.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"

namespace vexel {

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Mover";
    _shortcut = "Shift";
    setButton(DebuggerGraphics::moverTool);
    setCursor(DebuggerGraphics::create(DebuggerGraphics::moverTool));
    _lastCursorPosition->set(brain->vexelPointer->x, brain->vexelPointer->y);
    return this;
}

void Mover::update() {
    if (!isActive() && !_brain->keyPressed(VxKey::SHIFT)) return;
    if (_brain->pointerPressed) {
        // The frame that starts a drag moves nothing: the recorded position may be stale, since
        // the early return above skips the recording.
        if (_dragging)
            doDragging();
        else
            startDragging();
    } else if (_brain->pointerJustReleased) {
        stopDragging();
    }
    _lastCursorPosition->set_x(_brain->vexelPointer->x);
    _lastCursorPosition->set_y(_brain->vexelPointer->y);
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    // With SHIFT held over Pointer, the same press may have opened a band; cancelling it keeps the
    // release from changing the selection.
    if (!isActive())
        if (auto* pointer = dynamic_cast<Pointer*>(_brain->activeTool.get())) pointer->cancelSelection();
}

void Mover::doDragging() {
    const Float dx = _brain->vexelPointer->x - _lastCursorPosition->x;
    const Float dy = _brain->vexelPointer->y - _lastCursorPosition->y;
    for (const Ref<VxObject>& member : _brain->selectedItems->members) {
        if (!member) continue;
        member->set_x(member->x + dx);
        member->set_y(member->y + dy);
    }
}

}  // namespace vexel
