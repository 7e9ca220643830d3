#pragma once

#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {

// Blends a 32-bit ARGB colour channel by channel, alpha included, from a start to an end
// colour. A sprite, when given, takes the colour and, from its alpha byte, its alpha: a
// colour without an alpha byte makes the sprite transparent.
class ColorTween : public VxTween {
    VX_PROPERTIES(ColorTween)
public:
    using VxTween::VxTween;

    VxColor color;
    VxColor startColor;
    VxColor endColor;
    Ref<VxSprite> sprite;

    // The sprite is left alone until the first update.
    ColorTween* tween(Float duration, VxColor fromColor, VxColor toColor,
                      const Ref<VxSprite>& sprite = nullptr);
    void update(Float elapsed) override;
    Bool isTweenOf(const void* object, const String* field = nullptr) const override;
    void destroy() override;

    // The blend at `scale`: each channel (e - s) * scale + s truncated toward zero and
    // clamped to 0..255, so overshooting easings saturate; NaN gives 0.
    static VxColor blend(VxColor from, VxColor to, Float scale);
};

}  // namespace vexel
