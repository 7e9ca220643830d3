#pragma once

#include <vector>

#include "vexel/VxSprite.h"
#include "vexel/addons/effects/chainable/IVxEffect.h"

namespace vexel {

// A sprite that shows another sprite's current frame after passing it through a chain of
// bitmap effects, in array order. The effects are owned (destroyed with it); the target
// stays the caller's.
class VxEffectSprite : public VxSprite {
    VX_PROPERTIES(VxEffectSprite)
public:
    explicit VxEffectSprite(const Ref<VxSprite>& target, std::vector<Ref<IVxEffect>> effects = {});

    Bool effectsEnabled = true;
    Ref<VxSprite> target;
    // Advance the target's animation from this sprite's update.
    Bool updateTargetAnimation = true;
    std::vector<Ref<IVxEffect>> effects;

    void update(Float elapsed) override;
    void draw() override;
    Ref<VxPoint> getScreenPosition(Ref<VxPoint> point = nullptr, VxCamera* camera = nullptr) override;
    void destroy() override;

    const Ref<VxPoint>& get_effectOffset() const { return _effectOffset; }

private:
    // Pooled and owned: the sum of the active effects' offsets.
    Ref<VxPoint> _effectOffset;
};

}  // namespace vexel
