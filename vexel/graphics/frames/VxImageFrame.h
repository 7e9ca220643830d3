#pragma once

#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/VxGraphicAsset.h"

namespace vexel {

// The collection of exactly one frame: the whole graphic, a region of it, another frame's
// rectangle, or an empty frame of a size. Every factory first looks for an equal image
// collection on the graphic, so all users of one image region share one frame.
class VxImageFrame : public VxFramesCollection {
    VX_PROPERTIES(VxImageFrame)

public:
    explicit VxImageFrame(VxGraphic* parent, Ref<VxPoint> border = nullptr);

    // The single frame, or null.
    Ref<VxFrame> get_frame() const { return frames.empty() ? nullptr : frames.front(); }

    // The collection of the whole image of any graphic source (through the cache).
    static Ref<VxImageFrame> fromImage(const VxGraphicAsset& source);
    static Ref<VxImageFrame> fromRectangle(const VxGraphicAsset& source, const Ref<VxRect>& region);
    // The collection of the region (the whole graphic when null). A region with a width or
    // height of 0 reaches to the graphic's right or bottom edge.
    static Ref<VxImageFrame> fromGraphic(const Ref<VxGraphic>& graphic, Ref<VxRect> region = nullptr);
    // The collection of the frame's rectangle on its graphic (only the rectangle is taken).
    static Ref<VxImageFrame> fromFrame(const Ref<VxFrame>& frame);
    static Ref<VxImageFrame> fromEmptyFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect);
    // A collection over a cached copy of the source with its edge pixels repeated into a
    // border around the picture.
    static Ref<VxImageFrame> fromBitmapAddSpacesAndBorders(const VxGraphicAsset& source,
                                                           const Ref<VxPoint>& border,
                                                           const Ref<VxRect>& region = nullptr);
    static Ref<VxImageFrame> fromFrameAddSpacesAndBorders(const Ref<VxFrame>& frame,
                                                          const Ref<VxPoint>& border);
    // The registered collection with that (non-empty) frame rectangle and border, or null.
    static Ref<VxImageFrame> findFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect,
                                       Ref<VxPoint> border = nullptr);
    // The registered collection with an empty frame of exactly that size, or null.
    static Ref<VxImageFrame> findEmptyFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect);

    // Whether the single frame's rectangle and the border equal the arguments (within 1e-7).
    Bool equals(const Ref<VxRect>& rect, const Ref<VxPoint>& border) const;
    Ref<VxFramesCollection> addBorder(const Ref<VxPoint>& border) override;
};

}  // namespace vexel
