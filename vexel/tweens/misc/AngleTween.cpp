/*
 * Moves an angle between two given values and lets an optional sprite follow it. tween() stores
 * the start and the signed distance, then starts the run. update() calls the base class first,
 * because the new angle is computed from the scale it leaves behind. The sprite is held by Ref
 * until destroy() and is what isTweenOf() matches against.
 */
#include "vexel/tweens/misc/AngleTween.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>

namespace vexel {

AngleTween* AngleTween::tween(Float fromAngle, Float toAngle, Float duration_, const Ref<VxSprite>& sprite_) {
    angle = _start = fromAngle;
    duration = duration_;
    // Signed and not reduced: 350 to 10 gives -340 and turns backwards, while 350 to 370 gives 20
    // and ends with the sprite at 10.
    _range = toAngle - fromAngle;
    sprite = sprite_;
    if (sprite) sprite->set_angle(std::fmod(fromAngle, 360.0));
    start();
    return this;
}

void AngleTween::update(Float elapsed) {
    VxTween::update(elapsed);
    angle = _start + _range * scale;
    if (sprite) sprite->set_angle(std::fmod(angle, 360.0));
}

// A tween without a sprite matches no object.
Bool AngleTween::isTweenOf(const void* object, const String* field) const {
    return sprite && object == VxTweenTarget(sprite.get()).identity() && (!field || *field == "angle");
}

void AngleTween::destroy() {
    VxTween::destroy();
    sprite = nullptr;
}

const VxPropertyRegistry& AngleTween::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.misc.AngleTween", &VxTween::staticProperties(),
                               &vxToParent<AngleTween, VxTween>);
        VxPropertyRegistry::Builder<AngleTween>(reg)
            .field("angle", &AngleTween::angle)
            .object<VxSprite>("sprite", &AngleTween::sprite,
                              [](AngleTween& t, VxSprite* s) { t.sprite = Ref<VxSprite>(s); })
            .field("_start", &AngleTween::_start)
            .field("_range", &AngleTween::_range)
            .method("tween", [](AngleTween& t, Float from, Float to, Float duration, Ref<VxSprite> sprite) {
                return t.tween(from, to, duration, sprite);
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
