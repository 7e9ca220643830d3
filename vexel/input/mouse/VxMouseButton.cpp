/*
 * Adds timing to a mouse button: the tick and place of a press, a swipe for a release, and a
 * release held back until its press has been seen. The stage listeners of VxMouse call onDown and
 * onUp between steps, and VxMouse::update calls update here once the position is set. The rule
 * behind releaseDue_ is that last equals JUST_PRESSED once an update has seen the press.
 */
#include "vexel/input/mouse/VxMouseButton.h"

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxMouseButton::VxMouseButton(Int id) : VxInput(id), justPressedPosition(VxPoint::get()) {}

void VxMouseButton::update() {
    if (releaseDue_) {
        if (current != VxInputState::JUST_PRESSED) {
            releaseDue_ = false;  // something else moved the button meanwhile
        } else if (last == VxInputState::JUST_PRESSED) {
            // Made before VxInput::update, so this same update goes on with the release and the
            // swipe below. For a tap, the first update finds last not yet JUST_PRESSED and leaves
            // the flag; the second releases.
            release();
            releaseDue_ = false;
        }
    }
    VxInput::update();
    VxMouse* mouse = VxG::mouse.get();
    if (current == VxInputState::JUST_PRESSED) {
        if (mouse && justPressedPosition) justPressedPosition->set(mouse->screenX, mouse->screenY);
        justPressedTimeInTicks = VxG::game ? VxG::game->ticks : 0;
    } else if (current == VxInputState::JUST_RELEASED && mouse) {
        VxG::swipes.push_back(
            VxSwipe::recycle(ID, justPressedPosition, mouse->getScreenPosition(), justPressedTimeInTicks));
    }
}

void VxMouseButton::onDown(platform::Event&) {
    if (!VxG::mouse || !VxG::mouse->enabled) return;
    if (!releaseDue_) {
        press();
        return;
    }
    // Dropped in both cases, or a later update could end the new press.
    releaseDue_ = false;
    // Pressed again before any update saw the click, it is still that one press; after an
    // update saw it, the new press is what the next update sees.
    if (last == VxInputState::JUST_PRESSED) {
        release();
        press();
    }
}

void VxMouseButton::onUp(platform::Event&) {
    if (!VxG::mouse || !VxG::mouse->enabled) return;
    const Bool unseen = current == VxInputState::JUST_PRESSED && last != VxInputState::JUST_PRESSED;
    if (unseen)
        releaseDue_ = true;
    else
        release();
}

void VxMouseButton::reset() {
    // Left set, it could make the next onDown swallow a press instead of calling press.
    releaseDue_ = false;
    VxInput::reset();
}

void VxMouseButton::destroy() { justPressedPosition = VxDestroyUtil::put(std::move(justPressedPosition)); }

VxMouseButton* VxMouseButton::getByID(Int id) {
    VxMouse* mouse = VxG::mouse.get();
    if (!mouse) return nullptr;
    return mouse->getButton(id);
}

const VxPropertyRegistry& VxMouseButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // Linked to the registry of VxInput, so inherited members are reachable by name too.
        VxPropertyRegistry reg(vxClassName, &VxInput::staticProperties(),
                               &vxToParent<VxMouseButton, VxInput>);
        VxPropertyRegistry::Builder<VxMouseButton>(reg)
            .object<VxPoint>("justPressedPosition",
                             [](VxMouseButton& b) { return b.justPressedPosition.get(); })
            .field("justPressedTimeInTicks", &VxMouseButton::justPressedTimeInTicks)
            .method("update", &VxMouseButton::update)
            .method("destroy", &VxMouseButton::destroy)
            .staticMethod("getByID", &VxMouseButton::getByID);
        return reg;
    }();
    return r;
}

}  // namespace vexel
