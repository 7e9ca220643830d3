/*
 * Lays a grid of tile sprites over the region and lets them change one after another. The
 * constructor fixes each tile's place and delay, start hands the same status to each tile, and the
 * tiles then count down on their own. Nothing reports back when a tile is done: update looks at
 * the tiles' statuses and ends the effect once none is still on its way to _endStatus.
 */
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <algorithm>
#include <cmath>

namespace vexel {

TransitionTiles::TransitionTiles(const Ref<TransitionData>& data) : TransitionEffect(data) {
    _grpSprites = makeRef<Tiles>();
    if (!data->tileData) data->tileData = TransitionTileData{nullptr, 32, 32, std::nullopt};
    const TransitionTileData& tile = *data->tileData;
    const Float tileWidth = tile.width.value_or(32), tileHeight = tile.height.value_or(32);
    const Ref<VxRect> region = data->region ? data->region : makeRef<VxRect>(0, 0, VxG::width, VxG::height);
    const Float dirX = data->direction ? data->direction->x : 0,
                dirY = data->direction ? data->direction->y : 0;

    // Rounded up so that a partly covered row or column still gets tiles: 1280 by 720 with tiles
    // of 32 gives 40 columns and 23 rows (22.5 rounded up).
    const Int cx = num::toInt(std::ceil(region->width / tileWidth));
    const Int cy = num::toInt(std::ceil(region->height / tileHeight));
    // The longer side sets the step. With 40 columns, 23 rows and a duration of 1, the step is
    // 0.025, so for direction (1, 0) the last column waits 39 * 0.025 = 0.975. Row and column
    // delays add up: for (1, 1) the last tile waits 0.975 + 0.55 = 1.525, longer than the
    // duration.
    const Float step = data->duration / std::max(cx, cy);
    const Float delayX = std::abs(dirX) * step;
    const Float delayY = std::abs(dirY) * step;
    Int tw = num::toInt(tileWidth), th = num::toInt(tileHeight);
    Int x0 = num::toInt(region->x), y = num::toInt(region->y);
    // A negative direction lays the tiles from the far edge backwards, so the tile with no delay
    // sits where the wave begins. A region 100 wide at x 0 starts at 68 and goes on to 36, 4 and
    // -28, which puts the overhang on the left.
    if (dirX < 0) {
        tw = num::neg(tw);
        x0 = num::add(x0, num::toInt(region->width - tileWidth));
    }
    if (dirY < 0) {
        th = num::neg(th);
        y = num::add(y, num::toInt(region->height - tileHeight));
    }
    const Int frameRate = tile.frameRate.value_or(40);
    for (Int r = 0; r < cy; ++r) {
        Int x = x0;
        Float delay = r * delayY;
        for (Int c = 0; c < cx; ++c) {
            auto sprite = makeRef<VxTransitionSprite>(x, y, delay, tile.asset, tile.width.value_or(32),
                                                      tile.height.value_or(32), frameRate);
            sprite->set_color(data->color);
            sprite->scrollFactor->set(0, 0);
            _grpSprites->add(sprite);
            x = num::add(x, tw);
            delay += delayX;
        }
        y = num::add(y, th);
    }
    add(_grpSprites);
}

TransitionTiles::~TransitionTiles() = default;

void TransitionTiles::start(Int status) {
    TransitionEffect::start(status);
    if (!_grpSprites) return;
    for (const Ref<VxTransitionSprite>& tile : _grpSprites->get_members())
        if (tile) tile->start(status);
}

void TransitionTiles::setStatus(Int status) {
    if (!_grpSprites) return;
    for (const Ref<VxTransitionSprite>& tile : _grpSprites->get_members())
        if (tile) tile->setStatus(status);
}

void TransitionTiles::update(Float elapsed) {
    TransitionEffect::update(elapsed);
    if (!_started || !_grpSprites) return;
    // A tile still waiting out its delay keeps its old status, so it holds the effect open just as
    // one in mid-animation does.
    for (const Ref<VxTransitionSprite>& tile : _grpSprites->get_members())
        if (tile && tile->status != TransitionStatus::NO_STATUS && tile->status != _endStatus) return;
    // Cleared first, so that the next update returns early and does not finish the same run again.
    _started = false;
    delayThenFinish();
}

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    _grpSprites = nullptr;
}

const VxPropertyRegistry& TransitionTiles::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &TransitionEffect::staticProperties(),
                               &vxToParent<TransitionTiles, TransitionEffect>);
        return reg;
    }();
    return r;
}

}  // namespace vexel
