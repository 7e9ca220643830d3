/*
 * Turns a window size into the drawn size, scale and offset of the game, in that order, since each
 * step reads what the one before stored. A subclass replaces just updateGameSize; the steps after
 * it work from whatever size that leaves. Changing an alignment recomputes its own offset and
 * moves the game sprite.
 */
#include "vexel/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {

BaseScaleMode::BaseScaleMode()
    : deviceSize(VxPoint::get()), gameSize(VxPoint::get()), scale(VxPoint::get()), offset(VxPoint::get()) {}

BaseScaleMode::~BaseScaleMode() {
    for (Ref<VxPoint>* p : {&deviceSize, &gameSize, &scale, &offset}) *p = VxDestroyUtil::put(std::move(*p));
}

void BaseScaleMode::onMeasure(Int width, Int height) {
    // The logical size goes back first because the scale, and a ratio kept by a subclass, divide
    // by it.
    VxG::width = VxG::initialWidth;
    VxG::height = VxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(Int width, Int height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(Int width, Int height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // gameSize is in window pixels: 1280 for a logical width of 320 at an initial zoom of 2 gives
    // a scale of 2.
    scale->set_x(gameSize->x / (VxG::width * VxG::initialZoom));
    scale->set_y(gameSize->y / (VxG::height * VxG::initialZoom));
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    switch (horizontalAlign) {
        case VxHorizontalAlign::LEFT: offset->set_x(0); break;
        case VxHorizontalAlign::CENTER:
            // Half the spare width, rounded up: 801 - 640 leaves 80.5, stored as 81. It turns
            // negative when the game is wider than the window.
            offset->set_x(num::ceilInt((deviceSize->x - gameSize->x) * 0.5));
            break;
        case VxHorizontalAlign::RIGHT: offset->set_x(deviceSize->x - gameSize->x); break;
        default: break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (verticalAlign) {
        case VxVerticalAlign::TOP: offset->set_y(0); break;
        case VxVerticalAlign::CENTER: offset->set_y(num::ceilInt((deviceSize->y - gameSize->y) * 0.5)); break;
        case VxVerticalAlign::BOTTOM: offset->set_y(deviceSize->y - gameSize->y); break;
        default: break;
    }
}

void BaseScaleMode::updateGamePosition() {
    if (VxGame* game = VxG::game.get()) {
        game->set_x(offset->x);
        game->set_y(offset->y);
    }
}

Int BaseScaleMode::set_horizontalAlign(Int value) {
    horizontalAlign = value;
    if (offset) {
        updateOffsetX();
        updateGamePosition();
    }
    return value;
}

Int BaseScaleMode::set_verticalAlign(Int value) {
    verticalAlign = value;
    if (offset) {
        updateOffsetY();
        updateGamePosition();
    }
    return value;
}

}  // namespace vexel
