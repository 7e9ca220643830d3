/*
 * Turns stage coordinates into game screen coordinates for one finger and follows its press from
 * start to end. Positions change whenever setXY() or recycle() is called, while press and release
 * are acted on only in update(), which records where the press began and later hands that to a
 * swipe. The input object carries the state, so once destroy() has dropped it, update() does
 * nothing and recycle() only moves the touch.
 */
#include "vexel/input/touch/VxTouch.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxTouch::VxTouch(Int x_, Int y_, Int pointID) : justPressedPosition(VxPoint::get()) {
    input = makeRef<VxInput>(pointID);
    setXY(x_, y_);
}

// The game sprite's own offset is removed first and the scale divided out after. With a scale of
// 2, a local x of 300 becomes screen x 150, while flashPoint keeps 300. Without a game or scale
// mode the stage values pass through unchanged.
void VxTouch::setXY(Int x_, Int y_) {
    flashPoint = platform::Point(x_, y_);
    if (VxGame* game = VxG::game.get()) flashPoint = game->globalToLocal(flashPoint);
    Float sx = 1, sy = 1;
    if (VxG::scaleMode && VxG::scaleMode->scale) {
        sx = VxG::scaleMode->scale->x;
        sy = VxG::scaleMode->scale->y;
    }
    _globalScreenX = num::toInt(flashPoint.x / sx);
    _globalScreenY = num::toInt(flashPoint.y / sy);
    updatePositions();
}

// The press position and time of the previous finger stay in place until update() sees the new
// press.
void VxTouch::recycle(Int x_, Int y_, Int pointID) {
    setXY(x_, y_);
    if (!input) return;
    input->ID = pointID;
    input->reset();
}

void VxTouch::update() {
    if (!input) return;
    // Must come before the checks, which read the state this call leaves behind.
    input->update();
    if (input->current == VxInputState::JUST_PRESSED) {
        if (justPressedPosition) justPressedPosition->set(screenX, screenY);
        justPressedTimeInTicks = VxG::game ? VxG::game->ticks : 0;
    } else if (input->current == VxInputState::JUST_RELEASED) {
        VxG::swipes.push_back(VxSwipe::recycle(get_touchPointID(), justPressedPosition, getScreenPosition(),
                                               justPressedTimeInTicks));
    }
}

void VxTouch::destroy() {
    input = nullptr;
    justPressedPosition = VxDestroyUtil::put(std::move(justPressedPosition));
}

// Built once, on the first call; the pointer's properties go into the same registry ahead of the
// touch's own.
const VxPropertyRegistry& VxTouch::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxTouch> b(reg);
        VxPointer::addProperties(b);
        b.object<VxInput>("input", [](VxTouch& t) { return t.input.get(); })
            .object<VxPoint>("justPressedPosition", [](VxTouch& t) { return t.justPressedPosition.get(); })
            .field("justPressedTimeInTicks", &VxTouch::justPressedTimeInTicks)
            .readOnly("touchPointID", &VxTouch::get_touchPointID)
            .readOnly("pressed", &VxTouch::get_pressed)
            .readOnly("released", &VxTouch::get_released)
            .readOnly("justPressed", &VxTouch::get_justPressed)
            .readOnly("justReleased", &VxTouch::get_justReleased)
            .method("setXY", &VxTouch::setXY)
            .method("recycle", &VxTouch::recycle)
            .method("update", &VxTouch::update)
            .method("destroy", &VxTouch::destroy)
            .method("get_touchPointID", &VxTouch::get_touchPointID)
            .method("get_pressed", &VxTouch::get_pressed)
            .method("get_released", &VxTouch::get_released)
            .method("get_justPressed", &VxTouch::get_justPressed)
            .method("get_justReleased", &VxTouch::get_justReleased);
        return reg;
    }();
    return r;
}

}  // namespace vexel
