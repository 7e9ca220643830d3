#pragma once

#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {

// Turns an angle in degrees linearly from a start to an end angle, as given (no shortest
// way round). A sprite, when given, follows with the angle's remainder of 360, which keeps
// the sign of the angle (-370 gives -10).
class AngleTween : public VxTween {
    VX_PROPERTIES(AngleTween)
public:
    using VxTween::VxTween;

    // Never wrapped.
    Float angle = 0;
    Ref<VxSprite> sprite;

private:
    Float _start = 0;
    Float _range = 0;

public:
    // The sprite's angle is set to the start angle at once.
    AngleTween* tween(Float fromAngle, Float toAngle, Float duration, const Ref<VxSprite>& sprite = nullptr);
    void update(Float elapsed) override;
    Bool isTweenOf(const void* object, const String* field = nullptr) const override;
    void destroy() override;
};

}  // namespace vexel
