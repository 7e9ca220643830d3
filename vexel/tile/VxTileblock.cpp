/*
 * Paints a sprite's bitmap with random tiles. loadTiles cuts a graphic into frames and hands them
 * to loadFrames, which puts them on the brush tileSprite, fits the block to whole tiles and stamps
 * cell by cell. setTile stamps a single cell afterwards and relies on the brush that loadFrames
 * made.
 */
#include "vexel/tile/VxTileblock.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel {

VxTileblock::VxTileblock(Int x_, Int y_, Int width_, Int height_) : VxSprite(x_, y_) {
    // Colour 0 is fully transparent, so nothing shows until tiles are stamped.
    makeGraphic(width_, height_, 0, true);
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

VxTileblock* VxTileblock::loadTiles(const VxGraphicAsset& tileGraphic, Int tileWidth, Int tileHeight,
                                    Int empties) {
    if (tileGraphic.isNull() || !VxG::bitmap) return this;
    Ref<VxGraphic> sheet = VxG::bitmap->add(tileGraphic);
    if (!sheet) return this;
    // With both sizes 0, a 128 x 16 sheet gives 16 x 16 tiles.
    if (tileWidth == 0) tileWidth = std::min(sheet->width, sheet->height);
    if (tileHeight == 0) tileHeight = std::min(tileWidth, sheet->height);
    Ref<VxPoint> size = VxPoint::get(tileWidth, tileHeight);
    Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(sheet, size);
    // An existing grid of the same cut leaves the point with us.
    if (!tiles || tiles->tileSize != size) size->put();
    return loadFrames(tiles, empties);
}

VxTileblock* VxTileblock::loadFrames(const Ref<VxTileFrames>& tileFrames, Int empties) {
    if (!tileFrames) return this;
    if (!tileSprite) tileSprite = makeRef<VxSprite>(0, 0);
    tileSprite->set_frames(tileFrames);

    const Int tileW = num::toInt(tileSprite->get_width());
    const Int tileH = num::toInt(tileSprite->get_height());
    // Tiles of no size cannot fill a cell.
    if (tileW < 1 || tileH < 1) return this;
    // Empties weigh like extra frames: 6 frames and 2 empties make 8, so a draw must exceed 2 out
    // of 8 and about three cells in four get a tile.
    const Int total = tileSprite->numFrames + empties;

    Bool resized = false;
    if (std::fmod(get_width(), tileW) != 0) {
        // Rounds up to whole tiles: width 100 with tiles of 16 gives 7.25, cut to 7, so 112.
        set_width(num::toInt(get_width() / tileW + 1) * tileW);
        resized = true;
    }
    if (std::fmod(get_height(), tileH) != 0) {
        set_height(num::toInt(get_height() / tileH + 1) * tileH);
        resized = true;
    }
    if (resized) {
        makeGraphic(num::toInt(get_width()), num::toInt(get_height()), 0, true);
    } else {
        // The bitmap is kept at the same size, so it must be wiped or earlier tiles would show in
        // cells left empty.
        VxSpriteUtil::fill(this, VxColor(0u));
    }

    const Int columns = num::toInt(get_width() / tileW);
    const Int rows = num::toInt(get_height() / tileH);
    for (Int row = 0; row < rows; ++row) {
        for (Int column = 0; column < columns; ++column) {
            if (VxG::random->float_() * total > empties) {
                tileSprite->animation->randomFrame();
                stamp(tileSprite.get(), column * tileW, row * tileH);
            }
        }
    }
    dirty = true;
    return this;
}

void VxTileblock::setTile(Int x_, Int y_, Int frame_) {
    if (!tileSprite) {
        VX_TRACE("VxTileblock", "setTile", "no tiles to stamp: call loadTiles or loadFrames first");
        return;
    }
    tileSprite->animation->set_frameIndex(frame_);
    // With 16 x 16 tiles, cell (2, 1) is stamped at pixel (32, 16).
    stamp(tileSprite.get(), x_ * num::toInt(tileSprite->get_width()),
          y_ * num::toInt(tileSprite->get_height()));
    dirty = true;
}

void VxTileblock::destroy() {
    tileSprite = VxDestroyUtil::destroy(tileSprite);
    VxSprite::destroy();
}

}  // namespace vexel
