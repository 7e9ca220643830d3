/*
 * Blends two packed colours and passes the result to an optional sprite. tween() stores both ends
 * and starts the run; update() has the base class advance first, then computes the colour afresh
 * from the two ends and scale, so rounding never builds up from step to step. blend() does the
 * arithmetic through channel() and needs no tween.
 */
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
uint32_t channel(uint32_t from, uint32_t to, int shift, Float scale) {
    // Both bytes become Float before the subtraction, since unsigned values would wrap for a
    // falling channel: 200 to 100 at scale 0.25 must give 175.
    const Float s = static_cast<Float>((from >> shift) & 0xFF);
    const Float e = static_cast<Float>((to >> shift) & 0xFF);
    const Float v = (e - s) * scale + s;
    // Clamped before the conversion: NaN and values far out of range stay defined.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(num::toInt(v));
}
}  // namespace

// From 0xFF000000 to 0xFFFF0000 at 0.5, red is 127.5 cut to 127 and alpha stays 255, giving
// 0xFF7F0000. Each channel comes back within 0..255, so the shifted parts cannot overlap.
VxColor ColorTween::blend(VxColor from, VxColor to, Float scale_) {
    const uint32_t red = channel(from.value, to.value, 16, scale_);
    const uint32_t green = channel(from.value, to.value, 8, scale_);
    const uint32_t blue = channel(from.value, to.value, 0, scale_);
    const uint32_t alpha = channel(from.value, to.value, 24, scale_);
    return VxColor(alpha << 24 | red << 16 | green << 8 | blue);
}

ColorTween* ColorTween::tween(Float duration_, VxColor fromColor, VxColor toColor,
                              const Ref<VxSprite>& sprite_) {
    duration = duration_;
    color = startColor = fromColor;
    endColor = toColor;
    sprite = sprite_;
    start();
    return this;
}

void ColorTween::update(Float elapsed) {
    VxTween::update(elapsed);
    color = blend(startColor, endColor, scale);
    if (VxSprite* s = sprite.get()) {
        s->set_color(color);
        // The alpha byte is scaled to 0..1 for the sprite: 255 gives 1 and 51 gives 0.2.
        s->set_alpha(color.get_alpha() / 255.0);
    }
}

Bool ColorTween::isTweenOf(const void* object, const String* field) const {
    return sprite && object == VxTweenTarget(sprite.get()).identity() && (!field || *field == "color");
}

void ColorTween::destroy() {
    VxTween::destroy();
    sprite = nullptr;
}

const VxPropertyRegistry& ColorTween::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.misc.ColorTween", &VxTween::staticProperties(),
                               &vxToParent<ColorTween, VxTween>);
        // Reflection sees the three colours as Int, so the accessors convert in both directions.
        VxPropertyRegistry::Builder<ColorTween>(reg)
            .prop(
                "color", [](ColorTween& t) { return t.color.toInt(); },
                [](ColorTween& t, Int v) { t.color = v; })
            .prop(
                "startColor", [](ColorTween& t) { return t.startColor.toInt(); },
                [](ColorTween& t, Int v) { t.startColor = v; })
            .prop(
                "endColor", [](ColorTween& t) { return t.endColor.toInt(); },
                [](ColorTween& t, Int v) { t.endColor = v; })
            .object<VxSprite>("sprite", &ColorTween::sprite,
                              [](ColorTween& t, VxSprite* s) { t.sprite = Ref<VxSprite>(s); })
            .method("tween", [](ColorTween& t, Float duration, Int from, Int to, Ref<VxSprite> sprite) {
                return t.tween(duration, VxColor(from), VxColor(to), sprite);
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
