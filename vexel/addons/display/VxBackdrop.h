#pragma once

#include <vector>

#include "platform/geom/Point.h"
#include "vexel/VxSprite.h"

namespace vexel {

class VxFrame;

// A sprite that repeats one image as an endless scrolling background. Position, velocity and
// camera scroll only shift the pattern (modulo one tile), so it never runs out of tiles.
// In tile rendering each tile is one quad of one batch; in blit rendering the repeated image
// is baked into the sprite's own bitmap once per rebuild.
//
// The backdrop holds one use of its tile frame's graphic while that frame is its tile.
class VxBackdrop : public VxSprite {
    VX_PROPERTIES(VxBackdrop)
public:
    explicit VxBackdrop(const VxGraphicAsset& graphic = nullptr, Float scrollX = 1, Float scrollY = 1,
                        Bool repeatX = true, Bool repeatY = true, Int spaceX = 0, Int spaceY = 0);
    ~VxBackdrop() override;

    // Enlarge every tile by about one screen pixel to hide seams.
    Bool useScaleHack = true;

    // The five further arguments of the sprite's loader are ignored.
    VxSprite* loadGraphic(const VxGraphicAsset& graphic, Bool animated = false, Int width = 0, Int height = 0,
                          Bool unique = false, std::optional<String> key = std::nullopt) override;
    VxBackdrop* loadFrame(const Ref<VxFrame>& frame);
    Ref<VxFrame> setTileFrame(const Ref<VxFrame>& frame);
    // Rebuilds the tile list (tile rendering) or the baked bitmap (blit rendering).
    void regenGraphic();
    void draw() override;
    void destroy() override;

    Int get_numTiles() const { return _numTiles; }
    // Tile offsets as x, y pairs relative to the first tile (tile rendering).
    const std::vector<Float>& get_tileInfo() const { return _tileInfo; }
    const Ref<VxFrame>& get_tileFrame() const { return _tileFrame; }
    Int get_scrollW() const { return _scrollW; }
    Int get_scrollH() const { return _scrollH; }
    // Where the first tile was drawn last (and the cursor of the tiling loops).
    const platform::Point& get_drawOffset() const { return _ppoint; }

private:
    void scaleCallback();
    void onGameResize(Int width, Int height);

    platform::Point _ppoint;
    Int _scrollW = 0;
    Int _scrollH = 0;
    Bool _repeatX = false;
    Bool _repeatY = false;
    Int _spaceX = 0;
    Int _spaceY = 0;
    Ref<VxFrame> _tileFrame;
    std::vector<Float> _tileInfo;
    Int _numTiles = 0;
    Bool _listening = false;
};

}  // namespace vexel
