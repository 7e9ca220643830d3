/*
 * Redraws a target sprite's current frame into this sprite's own bitmap on each draw, then runs
 * that bitmap through the active effects. update moves the target's animation and the effects
 * forward in time, while draw does the pixel work and sums the effects' offsets. getScreenPosition
 * adds the sum left by the latest draw, so the offset and the picture belong together.
 */
#include "vexel/addons/effects/chainable/VxEffectSprite.h"

#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxEffectSprite::VxEffectSprite(const Ref<VxSprite>& target_, std::vector<Ref<IVxEffect>> effects_)
    : VxSprite(0, 0) {
    target = target_;
    effects = std::move(effects_);
    _effectOffset = VxPoint::get(0, 0);
}

void VxEffectSprite::update(Float elapsed) {
    if (updateTargetAnimation && target && target->numFrames > 1) target->updateAnimation(elapsed);
    if (effectsEnabled)
        for (const Ref<IVxEffect>& e : effects)
            if (e && e->get_active()) e->update(elapsed);
    VxSprite::update(elapsed);
}

void VxEffectSprite::draw() {
    if (target) {
        // A dirty target is redrawn first, so that framePixels holds its current frame.
        if (target->dirty) target->drawFrame(true);
        const Ref<platform::BitmapData>& source = target->framePixels;
        if (source) {
            Ref<platform::BitmapData> mine = get_pixels();
            // The chain gets a copy, as an effect may dispose its input and the target's frame
            // must survive. The old bitmap is reused only at equal size: a wave effect that turns
            // 32 columns into 52 forces a fresh clone on the next draw.
            if (mine && mine->get_width() == source->get_width() &&
                mine->get_height() == source->get_height()) {
                mine->fillRect(mine->get_rect(), 0x00000000u);
                mine->draw(source.get());
            } else {
                if (mine) mine->dispose();
                set_pixels(source->clone());
            }
            _effectOffset->set(0, 0);
            if (effectsEnabled) {
                for (const Ref<IVxEffect>& e : effects) {
                    if (!e || !e->get_active()) continue;
                    set_pixels(e->apply(get_pixels()));
                    if (VxPoint* o = e->get_offset()) _effectOffset->add(o->x, o->y);
                }
                // An effect may have changed the size, so the rectangle is taken from the bitmap
                // that left the chain.
                if (Ref<platform::BitmapData> now = get_pixels()) _flashRect = now->get_rect();
            }
            // The pixels have changed, so this sprite's own frame is marked stale before the base
            // class draws.
            dirty = true;
        }
    }
    VxSprite::draw();
}

Ref<VxPoint> VxEffectSprite::getScreenPosition(Ref<VxPoint> point, VxCamera* camera) {
    Ref<VxPoint> p = VxSprite::getScreenPosition(std::move(point), camera);
    if (p && _effectOffset) p->add(_effectOffset->x, _effectOffset->y);
    return p;
}

// Destroys the effects but only lets go of the target. getScreenPosition tests _effectOffset
// because the point is given back to the pool here.
void VxEffectSprite::destroy() {
    for (const Ref<IVxEffect>& e : effects)
        if (e) e->destroy();
    effects.clear();
    _effectOffset = VxDestroyUtil::put(std::move(_effectOffset));
    target = nullptr;
    VxSprite::destroy();
}

const VxPropertyRegistry& VxEffectSprite::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.effects.chainable.VxEffectSprite", &VxSprite::staticProperties(),
                               &vxToParent<VxEffectSprite, VxSprite>);
        VxPropertyRegistry::Builder<VxEffectSprite>(reg)
            .field("effectsEnabled", &VxEffectSprite::effectsEnabled)
            .field("updateTargetAnimation", &VxEffectSprite::updateTargetAnimation);
        return reg;
    }();
    return r;
}

}  // namespace vexel
