/*
 * Turns presses and releases of the pointer into changes of the selection. A press opens a band,
 * updates stretch it to the pointer, and the release collects the items under it and passes them
 * on to be added or toggled. The list of collected items is emptied at the start of a band, so a
 * cancelled band reaches its release with nothing in it. The cancelled flag stays set until the
 * next band starts, which is how that release knows to leave the selection alone.
 */
#include "vexel/system/debug/interaction/tools/Pointer.h"

#include <algorithm>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel {

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton(DebuggerGraphics::cursorCross);
    setCursor(DebuggerGraphics::create(DebuggerGraphics::cursorCross));
    return this;
}

void Pointer::update() {
    if (!isActive()) return;
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set(_brain->vexelPointer->x, _brain->vexelPointer->y);
        calculateSelectionArea();
    }
    if (_brain->pointerJustReleased) {
        // Must come before the test below, because it fills the list that the test reads.
        if (_selectionHappening) stopSelection(true);
        if (_itemsInSelectionArea.empty()) {
            if (!_brain->keyPressed(VxKey::CONTROL) && !_selectionCancelled) _brain->clearSelection();
        } else {
            handleItemAddition(_itemsInSelectionArea);
        }
    }
}

void Pointer::calculateSelectionArea() {
    VxRect& a = *_selectionArea;
    a.x = _selectionStartPoint->x;
    a.y = _selectionStartPoint->y;
    a.width = _selectionEndPoint->x - a.x;
    a.height = _selectionEndPoint->y - a.y;
    // A band dragged left or up has a negative size, which is flipped so that x and y are the top
    // left corner. From (50, 40) to (30, 60) the width of -20 becomes 20 and x becomes 30, while y
    // and the height of 20 stay.
    if (a.width < 0) {
        a.width = -a.width;
        a.x -= a.width;
    }
    if (a.height < 0) {
        a.height = -a.height;
        a.y -= a.height;
    }
}

void Pointer::startSelection() {
    _selectionHappening = true;
    _selectionCancelled = false;
    _selectionStartPoint->set(_brain->vexelPointer->x, _brain->vexelPointer->y);
    _itemsInSelectionArea.clear();
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    _selectionCancelled = true;
    stopSelection(false);
}

void Pointer::stopSelection(Bool detectItems) {
    if (!_selectionHappening) return;
    _selectionEndPoint->set(_brain->vexelPointer->x, _brain->vexelPointer->y);
    calculateSelectionArea();
    if (detectItems && VxG::get_state())
        _brain->findItemsWithinState(_itemsInSelectionArea, VxG::get_state(), *_selectionArea);
    _selectionHappening = false;
    _selectionArea->x = _selectionArea->y = _selectionArea->width = _selectionArea->height = 0;
}

void Pointer::handleItemAddition(const std::vector<Ref<VxBasic>>& items) {
    const Bool keep = _brain->keyPressed(VxKey::CONTROL);
    if (items.empty()) return;
    if (!keep) _brain->clearSelection();
    auto& selected = *_brain->selectedItems;
    for (const Ref<VxBasic>& item : items) {
        auto* object = dynamic_cast<VxObject*>(item.get());
        // Items that are not a VxObject cannot be selected and are passed over.
        if (!object) continue;
        const Bool member =
            std::find(selected.members.begin(), selected.members.end(), object) != selected.members.end();
        // Without CONTROL the selection was cleared above, so the items found replace it; with
        // CONTROL an object already selected is taken out instead.
        if (keep && member)
            selected.remove(object);
        else
            selected.add(object);
    }
}

void Pointer::draw() {
    platform::Graphics* gfx = _brain->getDebugGraphics();
    if (!gfx) return;
    if (_selectionHappening) {
        const Ref<VxCamera> camera = VxG::get_camera();
        gfx->lineStyle(0.9, 0xBB0000u, 1);
        // The area is in world coordinates, so the scroll is subtracted to draw it in the view.
        gfx->drawRect(_selectionArea->x - camera->scroll->x, _selectionArea->y - camera->scroll->y,
                      _selectionArea->width, _selectionArea->height);
    }
    if (VxG::renderBlit()) Interaction::drawDebugGraphicsIntoCamera();
}

}  // namespace vexel
