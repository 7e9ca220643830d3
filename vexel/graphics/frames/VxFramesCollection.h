#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFrameCollectionType.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGraphic;

// The ordered, named frames cut from one graphic. Subclasses make the frames (a single image,
// a tile grid, an atlas); every collection registers with its graphic by kind when it is
// built, so that a later request for the same cut finds it instead of cutting again.
//
// The collection owns its frames and its border point; the graphic is watched, not owned.
// Destroying a collection takes it out of its graphic's list, so a destroyed collection is
// never found again; it is left with no frames.
//
// By name, the graphic, kind, border and frame count are read only: changing them would
// take the collection out of step with its graphic's list.
class VxFramesCollection : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxFramesCollection)

public:
    std::vector<Ref<VxFrame>> frames;
    // Frames added through pushFrame with a name, by name.
    std::unordered_map<String, Ref<VxFrame>> framesHash;
    WeakRef<VxGraphic> parent;
    std::optional<VxFrameCollectionType> type;
    // The border in pixels around each frame's pixels on the bitmap. Pooled and owned.
    Ref<VxPoint> border;

    explicit VxFramesCollection(VxGraphic* parent, std::optional<VxFrameCollectionType> type = std::nullopt,
                                Ref<VxPoint> border = nullptr);

    Int get_numFrames() const { return static_cast<Int>(frames.size()); }

    Ref<VxFrame> getByName(const String& name) const;
    // Null outside 0 .. numFrames - 1.
    Ref<VxFrame> getByIndex(Int index) const;
    // The first frame with that name (a null name: the first frame without one), or -1.
    Int getIndexByName(const std::optional<String>& name) const;
    Int getFrameIndex(const Ref<VxFrame>& frame) const;

    // Appends the frame and caches its matrices, unless a frame of the same name is here
    // already: then that one is returned and the given frame stays the caller's.
    Ref<VxFrame> pushFrame(const Ref<VxFrame>& frame);
    // A plain frame over the region, which is clamped to the graphic and taken over.
    Ref<VxFrame> addSpriteSheetFrame(const Ref<VxRect>& region);
    // An empty frame with the rectangle's size as source size.
    Ref<VxFrame> addEmptyFrame(const Ref<VxRect>& size);
    // A trimmed, possibly turned or mirrored frame. The rectangle is taken over; the size and
    // offset points go back to their pool. When the name is taken, the stored frame is
    // returned and the arguments are left alone.
    Ref<VxFrame> addAtlasFrame(const Ref<VxRect>& frame, const Ref<VxPoint>& sourceSize,
                               const Ref<VxPoint>& offset, const std::optional<String>& name = std::nullopt,
                               Int angle = FrameAngle::ANGLE_NONE, Bool flipX = false, Bool flipY = false);
    // Clamps the rectangle in place to the graphic and returns it.
    Ref<VxRect> checkFrame(const Ref<VxRect>& rect, const std::optional<String>& name = std::nullopt) const;

    // A collection of the same kind whose frames are shrunk by the border on every side.
    virtual Ref<VxFramesCollection> addBorder(const Ref<VxPoint>& border);
    void destroy() override;
    String toString() const;

protected:
    // Drops this collection from its graphic's list.
    void unregister();
};

}  // namespace vexel
