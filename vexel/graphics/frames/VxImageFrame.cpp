/*
 * Finds or builds collections that hold a single frame of a graphic. The factories resolve their
 * source to a graphic and search its image collections; on a miss they make a new one, which the
 * base constructor registers, and give it one frame. Ordinary cuts match by rectangle and border,
 * empty frames by source size. For a padded image, a second graphic is fetched or made under a
 * derived key, and the border is then taken off the frame again.
 */
#include "vexel/graphics/frames/VxImageFrame.h"

#include <cmath>

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// The tolerance is absolute, the same at coordinate 1 as at 4000, and NaN matches nothing.
bool near(Float a, Float b) { return std::abs(a - b) <= num::EPSILON; }

bool sameRect(const VxRect& a, Float x, Float y, Float w, Float h) {
    return near(a.x, x) && near(a.y, y) && near(a.width, w) && near(a.height, h);
}

// The image collections of a graphic, in registration order.
template <class Visit>
Ref<VxImageFrame> firstImage(const Ref<VxGraphic>& graphic, Visit&& matches) {
    if (!graphic) return nullptr;
    for (const Ref<VxFramesCollection>& c : graphic->getFramesCollections(VxFrameCollectionType::IMAGE)) {
        auto* image = dynamic_cast<VxImageFrame*>(c.get());
        // Any other class registered under the image kind is passed over, as is a collection whose
        // frame is null.
        if (!image) continue;
        Ref<VxFrame> frame = image->get_frame();
        if (frame && matches(*image, *frame)) return Ref<VxImageFrame>(image);
    }
    return nullptr;
}

}  // namespace

// The fixed kind puts the collection in the list that firstImage walks.
VxImageFrame::VxImageFrame(VxGraphic* parent_, Ref<VxPoint> border_)
    : VxFramesCollection(parent_, VxFrameCollectionType::IMAGE, std::move(border_)) {}

Ref<VxImageFrame> VxImageFrame::fromImage(const VxGraphicAsset& source) {
    return fromGraphic(VxG::bitmap->add(source, false));
}

Ref<VxImageFrame> VxImageFrame::fromRectangle(const VxGraphicAsset& source, const Ref<VxRect>& region) {
    return fromGraphic(VxG::bitmap->add(source, false), region);
}

Ref<VxImageFrame> VxImageFrame::fromGraphic(const Ref<VxGraphic>& graphic, Ref<VxRect> region) {
    if (!graphic) return nullptr;
    // The search runs on the region as given: one with a zero size never matches.
    Ref<VxRect> search = region ? region : VxRect::get(0, 0, graphic->width, graphic->height);
    // A hit returns before the region is altered, so it stays the caller's; on a miss it is
    // changed in place and taken over.
    Ref<VxImageFrame> found = findFrame(graphic, search);
    if (!region) search->put();
    if (found) return found;

    auto image = makeRef<VxImageFrame>(graphic.get());
    if (!region) {
        region = VxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero size means the rest of the graphic: with a width of 200, x = 50 gives 150. If x
        // is 230 the width becomes -30, and the later clamp turns that into an empty strip at the
        // right edge.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    // The region becomes the frame's own rectangle.
    region->keep();
    image->addSpriteSheetFrame(region);
    return image;
}

// Takes just the rectangle on the bitmap; trimming, angle and flips are not carried over, so a
// turned atlas frame appears as it is stored.
Ref<VxImageFrame> VxImageFrame::fromFrame(const Ref<VxFrame>& frame) {
    if (!frame || !frame->frame) return nullptr;
    Ref<VxGraphic> graphic = frame->parent.lock();
    if (!graphic) return nullptr;
    if (Ref<VxImageFrame> found = findFrame(graphic, frame->frame)) return found;
    auto image = makeRef<VxImageFrame>(graphic.get());
    const VxRect& r = *frame->frame;
    // A copy, because addSpriteSheetFrame clamps the rectangle in place and keeps it; passing the
    // source's own would leave two frames sharing one.
    image->addSpriteSheetFrame(VxRect::get(r.x, r.y, r.width, r.height));
    return image;
}

// Just the width and height count; the rectangle's position is ignored. A hit leaves the rectangle
// alone, a miss offers it to the pool.
Ref<VxImageFrame> VxImageFrame::fromEmptyFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect) {
    if (!graphic || !rect) return nullptr;
    if (Ref<VxImageFrame> found = findEmptyFrame(graphic, rect)) return found;
    auto image = makeRef<VxImageFrame>(graphic.get());
    image->addEmptyFrame(rect);
    return image;
}

Ref<VxImageFrame> VxImageFrame::fromBitmapAddSpacesAndBorders(const VxGraphicAsset& source,
                                                              const Ref<VxPoint>& border,
                                                              const Ref<VxRect>& region) {
    Ref<VxGraphic> graphic = VxG::bitmap->add(source, false);
    if (!graphic) return nullptr;
    // The key and the padded bitmap below must be made from the same border and region, or a
    // stored graphic would be returned for a request it does not fit.
    String key = VxG::bitmap->getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr,
                                                         border, region);
    Ref<VxGraphic> bordered = VxG::bitmap->get(key);
    if (!bordered) {
        Ref<platform::BitmapData> bitmap =
            VxBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, nullptr, nullptr, border, region);
        bordered = VxG::bitmap->add(bitmap, false, key);
    }
    Ref<VxImageFrame> imageFrame = fromGraphic(bordered);
    if (!imageFrame) return nullptr;
    return platform::refCast<VxImageFrame>(imageFrame->addBorder(border));
}

Ref<VxImageFrame> VxImageFrame::fromFrameAddSpacesAndBorders(const Ref<VxFrame>& frame,
                                                             const Ref<VxPoint>& border) {
    if (!frame) return nullptr;
    // Painting first undoes trimming and turning, so the border goes around the whole upright
    // picture.
    return fromBitmapAddSpacesAndBorders(frame->paint(), border);
}

Ref<VxImageFrame> VxImageFrame::findFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect,
                                          Ref<VxPoint> border) {
    if (!rect) return nullptr;
    // No border means a border of zero, not any border: a collection with border (2, 2) is not
    // matched. The point made here is given back after the search.
    Ref<VxPoint> b = border ? border : VxPoint::get(0, 0);
    Ref<VxImageFrame> found = firstImage(graphic, [&](const VxImageFrame& image, const VxFrame& frame) {
        // Empty frames carry the rectangle (0, 0, 0, 0), so without the type test a search for a
        // zero rectangle could return one.
        return frame.type != FrameKind::FRAME_EMPTY && image.equals(rect, b);
    });
    if (!border) b->put();
    return found;
}

Ref<VxImageFrame> VxImageFrame::findEmptyFrame(const Ref<VxGraphic>& graphic, const Ref<VxRect>& rect) {
    if (!rect) return nullptr;
    return firstImage(graphic, [&](const VxImageFrame&, const VxFrame& frame) {
        // The rectangle of an empty frame is all zeros, so the source size is what tells one from
        // another; it is compared exactly, without the tolerance.
        return frame.type == FrameKind::FRAME_EMPTY && frame.sourceSize &&
               frame.sourceSize->x == rect->width && frame.sourceSize->y == rect->height;
    });
}

// The rectangle must not be null, which findFrame checks beforehand. A missing frame, rectangle or
// own border gives false.
Bool VxImageFrame::equals(const Ref<VxRect>& rect, const Ref<VxPoint>& border_) const {
    Ref<VxFrame> frame = get_frame();
    if (!frame || !frame->frame || !this->border) return false;
    Float bx = border_ ? border_->x : 0, by = border_ ? border_->y : 0;
    return sameRect(*frame->frame, rect->x, rect->y, rect->width, rect->height) &&
           near(this->border->x, bx) && near(this->border->y, by);
}

Ref<VxFramesCollection> VxImageFrame::addBorder(const Ref<VxPoint>& border_) {
    Ref<VxFrame> frame = get_frame();
    Ref<VxGraphic> graphic = parent.lock();
    if (!frame || !frame->frame || !graphic || !this->border) return nullptr;
    // Borders add up: (1, 1) on a collection that has (2, 2) gives (3, 3). The point goes back to
    // the pool on a hit and otherwise becomes the new collection's border.
    Ref<VxPoint> total = VxPoint::get(this->border->x + border_->x, this->border->y + border_->y);
    if (Ref<VxImageFrame> found = findFrame(graphic, frame->frame, total)) {
        total->put();
        return found;
    }
    auto result = makeRef<VxImageFrame>(graphic.get(), total);
    // Shrinks by the added border alone, since the frame already lacks the earlier one: a 36 by 36
    // picture with border (2, 2) leaves 32 by 32.
    result->pushFrame(frame->setBorderTo(border_));
    return result;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxImageFrame::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // Linking the base registry, with the cast to the base class, makes numFrames, parent,
        // type and border reachable here too.
        VxPropertyRegistry reg("vexel.graphics.frames.VxImageFrame", &VxFramesCollection::staticProperties(),
                               &vxToParent<VxImageFrame, VxFramesCollection>);
        VxPropertyRegistry::Builder<VxImageFrame>(reg).object<VxFrame>(
            "frame", [](VxImageFrame& c) { return c.get_frame(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
