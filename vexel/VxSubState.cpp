/*
 * Gives a state a background of its own and a weak link to its parent, through which it asks to be
 * closed. Blit rendering fills the cameras with the stored colour, while tile rendering draws a
 * sprite whose pixel carries it.
 */
#include "vexel/VxSubState.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/VxBGSprite.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxSubState::VxSubState(VxColor bgColor) : VxState() {
    if (VxG::renderTile()) _bgSprite = makeRef<VxBGSprite>();
    // Comes after the sprite is made, so that its pixel receives the colour too.
    VxSubState::set_bgColor(bgColor);
}

VxSubState::~VxSubState() = default;

void VxSubState::close() {
    Ref<VxState> parent = _parentState.lock();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

VxColor VxSubState::get_bgColor() { return _bgColor; }

VxColor VxSubState::set_bgColor(VxColor value) {
    if (VxG::renderTile() && _bgSprite)
        if (const Ref<platform::BitmapData> pixels = _bgSprite->get_pixels())
            pixels->setPixel32(0, 0, value.value);
    _bgColor = value;
    return value;
}

void VxSubState::draw() {
    if (VxG::renderBlit()) {
        if (const Ref<VxCameraList>& list = get_cameras())
            for (const Ref<VxCamera>& camera : *list)
                if (camera) camera->fill(_bgColor, true, 1.0);
    } else if (_bgSprite) {
        _bgSprite->draw();
    }
    // Last, so that members and any nested sub-state cover the background.
    VxState::draw();
}

void VxSubState::destroy() {
    VxState::destroy();
    // The parent's reset calls closeCallback before destroy, which is why clearing it here loses
    // no call.
    openCallback = nullptr;
    closeCallback = nullptr;
    if (_bgSprite) {
        Ref<VxBGSprite> bg = std::move(_bgSprite);
        bg->destroy();
    }
    _parentState.reset();
}

const VxPropertyRegistry& VxSubState::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxSubState", &VxState::staticProperties(),
                               &vxToParent<VxSubState, VxState>);
        return reg;
    }();
    return r;
}

}  // namespace vexel
