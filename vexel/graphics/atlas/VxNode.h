#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxAtlas;
class VxFrame;
class VxImageFrame;
class VxTileFrames;

// One rectangle of a runtime atlas's layout tree. A node is cut in two by its children
// (`left` the first part, `right` the rest or null); a filled node is a leaf holding one packed
// bitmap in its top-left part, the atlas's border kept transparent on its right and bottom.
//
// The tree owns its nodes through the children; the atlas is watched, not owned, so a node
// kept by a text or button after its atlas went finds no atlas and gives no frames.
class VxNode : public RefCounted, public IVxDestroyable {
public:
    Ref<VxNode> left;
    Ref<VxNode> right;
    // Atlas pixels.
    Ref<VxRect> rect;
    // The empty string when none was given.
    String key;
    Bool filled = false;
    WeakRef<VxAtlas> atlas;
    // The bitmap is stored turned a quarter turn clockwise.
    Bool rotated = false;

    VxNode(Ref<VxRect> rect, VxAtlas* atlas, Bool filled = false, String key = String(),
           Bool rotated = false);

    // The integer parts of the rectangle (0 once destroyed).
    Int get_x() const { return rect ? num::toInt(rect->x) : 0; }
    Int get_y() const { return rect ? num::toInt(rect->y) : 0; }
    Int get_width() const { return rect ? num::toInt(rect->width) : 0; }
    Int get_height() const { return rect ? num::toInt(rect->height) : 0; }
    Int set_width(Int value);
    Int set_height(Int value);
    Bool get_isEmpty() const { return !filled && !left && !right; }

    // The rectangle is at least that wide and that high.
    Bool canPlace(Int width, Int height) const;

    // The packed bitmap as a single-image collection of the atlas graphic; null when the
    // atlas is gone, has no pixels yet, or has no frame of this key.
    Ref<VxImageFrame> getImageFrame();
    // The packed bitmap cut into tiles; with tileBorder, each tile shrunk by it.
    Ref<VxTileFrames> getTileFrames(const Ref<VxPoint>& tileSize, const Ref<VxPoint>& tileSpacing = nullptr,
                                    const Ref<VxPoint>& tileBorder = nullptr);

    // Drops the key, the children, the rectangle and the atlas.
    void destroy() override;

private:
    // The atlas frame of this node's key.
    Ref<VxFrame> atlasFrame();
};

}  // namespace vexel
