#pragma once

#include <vector>

#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/group/VxTypedSpriteGroup.h"

namespace vexel {

// Ghost sprites that follow a target: every few updates the target's position (and, when
// enabled, angle, scale, frame, flips and animation) is recorded, and ghost i shows the
// record taken i records ago, each ghost fainter than the one before. Member 0 is the newest.
class VxTrail : public VxSpriteGroup {
    VX_PROPERTIES(VxTrail)
public:
    VxTrail(const Ref<VxSprite>& target, const VxGraphicAsset& graphic = nullptr, Int length = 10,
            Int delay = 3, Float alpha = 0.4, Float difference = 0.05);
    ~VxTrail() override;

    Ref<VxSprite> target;
    // Updates between two records.
    Int delay = 3;
    // Stored only: both coordinates are always copied.
    Bool xEnabled = true;
    Bool yEnabled = true;
    Bool rotationsEnabled = true;
    Bool scalesEnabled = true;
    // Only when the ghosts use the target's graphic.
    Bool framesEnabled = true;

    void increaseLength(Int amount);
    void resetTrail();
    void changeGraphic(const VxGraphicAsset& graphic);
    void changeValuesEnabled(Bool angle, Bool x = true, Bool y = true, Bool scale = true);
    void update(Float elapsed) override;
    void destroy() override;

    Int get_trailLength() const { return _trailLength; }
    Int get_recordCount() const { return static_cast<Int>(_recentPositions.size()); }

private:
    template <class T>
    void cacheValue(std::vector<T>& array, T value);
    // Reuses the oldest point once the list is full.
    void cachePoint(std::vector<Ref<VxPoint>>& array, Float x, Float y);

    Int _counter = 0;
    Int _trailLength = 0;
    VxGraphicAsset _graphic;
    Float _transp = 1.0;
    Float _difference = 0;
    std::vector<Ref<VxPoint>> _recentPositions;
    std::vector<Float> _recentAngles;
    std::vector<Ref<VxPoint>> _recentScales;
    std::vector<Int> _recentFrames;
    std::vector<Bool> _recentFlipX;
    std::vector<Bool> _recentFlipY;
    std::vector<Ref<VxAnimation>> _recentAnimations;
    Ref<VxPoint> _spriteOrigin;
};

}  // namespace vexel
