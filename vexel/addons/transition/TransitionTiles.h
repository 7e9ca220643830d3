#pragma once

#include "vexel/addons/transition/TransitionEffect.h"
#include "vexel/addons/transition/VxTransitionSprite.h"

namespace vexel {

// A grid of tiles over the region that close or open one after another in a wave along
// the direction: each tile waits its column's and row's share of the duration.
class TransitionTiles : public TransitionEffect {
    VX_CLASS_NAME(TransitionTiles, "vexel.addons.transition.TransitionTiles");
    VX_PROPERTIES(TransitionTiles)
public:
    using Tiles = VxTypedSpriteGroup<VxTransitionSprite>;

    // Data without tile data gets the diamond sheet at 32 by 32 (the shared data is changed).
    explicit TransitionTiles(const Ref<TransitionData>& data);
    ~TransitionTiles() override;

    void start(Int status) override;
    void setStatus(Int status) override;
    // Finishes once every tile shows the goal status (or none).
    void update(Float elapsed) override;
    void destroy() override;

    const Ref<Tiles>& get_tiles() const { return _grpSprites; }

protected:
    Ref<Tiles> _grpSprites;
};

}  // namespace vexel
