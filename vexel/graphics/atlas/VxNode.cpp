/*
 * Changes and tests one layout rectangle, and turns a node's key into frames of its atlas. Both
 * frame getters go through atlasFrame(), which reaches the atlas by its weak reference and looks
 * the key up in the atlas's frame collection; a null from there is passed on to the caller.
 */
#include "vexel/graphics/atlas/VxNode.h"

#include "vexel/VxG.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel {

VxNode::VxNode(Ref<VxRect> rect_, VxAtlas* atlas_, Bool filled_, String key_, Bool rotated_)
    : rect(std::move(rect_)), key(std::move(key_)), filled(filled_), atlas(atlas_), rotated(rotated_) {}

// Without a rectangle nothing is stored, yet the value is still returned.
Int VxNode::set_width(Int value) {
    if (rect) rect->width = value;
    return value;
}

Int VxNode::set_height(Int value) {
    if (rect) rect->height = value;
    return value;
}

// An exact fit counts: 64 by 32 holds 64 by 32 but not 65 by 32. A destroyed node holds nothing.
Bool VxNode::canPlace(Int width, Int height) const {
    return rect && rect->width >= width && rect->height >= height;
}

Ref<VxFrame> VxNode::atlasFrame() {
    VxAtlas* a = atlas.get();
    if (!a || !VxG::bitmap) return nullptr;
    // Caches the atlas graphic under the atlas's name.
    VxG::bitmap->add(a->get_bitmapData(), false, a->name);
    Ref<VxAtlasFrames> frames = a->getAtlasFrames();
    if (!frames) return nullptr;
    auto it = frames->framesHash.find(key);
    return it == frames->framesHash.end() ? nullptr : it->second;
}

Ref<VxImageFrame> VxNode::getImageFrame() {
    Ref<VxFrame> frame = atlasFrame();
    return frame ? VxImageFrame::fromFrame(frame) : nullptr;
}

Ref<VxTileFrames> VxNode::getTileFrames(const Ref<VxPoint>& tileSize, const Ref<VxPoint>& tileSpacing,
                                        const Ref<VxPoint>& tileBorder) {
    Ref<VxFrame> frame = atlasFrame();
    if (!frame) return nullptr;
    // Cut by the full cell size first; the border is taken off the finished tiles afterwards.
    Ref<VxTileFrames> tiles = VxTileFrames::fromFrame(frame, tileSize, tileSpacing);
    if (tiles && tileBorder) return platform::refCast<VxTileFrames>(tiles->addBorder(tileBorder));
    return tiles;
}

// The children are only released, not destroyed in turn, and `filled` keeps its value.
void VxNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    // Not put back: a frame or a caller may still read it.
    rect = nullptr;
    atlas.reset();
}

}  // namespace vexel
