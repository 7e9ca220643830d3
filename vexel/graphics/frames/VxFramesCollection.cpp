/*
 * Keeps the frames cut from one graphic in order and by name, and the collection itself listed
 * with that graphic. The adders for real pixels build a frame against the parent, clamp its
 * rectangle, fill in size and offset and hand it to pushFrame, which turns away a second frame
 * under a stored name. Empty frames go straight into the list. Teardown leaves the graphic's list
 * first, while parent and kind are still known.
 */
#include "vexel/graphics/frames/VxFramesCollection.h"

#include <algorithm>

#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxFramesCollection::VxFramesCollection(VxGraphic* parent_, std::optional<VxFrameCollectionType> type_,
                                       Ref<VxPoint> border_)
    : parent(parent_), type(type_), border(border_ ? std::move(border_) : VxPoint::get(0, 0)) {
    // No handle to this is made here unless the graphic keeps it: dropping the only
    // handle of an object under construction would delete it.
    if (parent_) parent_->addFrameCollection(this);
}

Ref<VxFrame> VxFramesCollection::getByName(const String& name) const {
    auto it = framesHash.find(name);
    return it == framesHash.end() ? nullptr : it->second;
}

Ref<VxFrame> VxFramesCollection::getByIndex(Int index) const {
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<size_t>(index)];
}

// Reads the names as they are now, whereas getByName answers with the names held at the time of
// pushFrame. A frame renamed after it was pushed is therefore found here under its new name and
// there under the old one.
Int VxFramesCollection::getIndexByName(const std::optional<String>& name) const {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i]->name == name) return static_cast<Int>(i);
    }
    return -1;
}

Int VxFramesCollection::getFrameIndex(const Ref<VxFrame>& frame) const {
    auto it = std::find(frames.begin(), frames.end(), frame);
    return it == frames.end() ? -1 : static_cast<Int>(it - frames.begin());
}

Ref<VxFrame> VxFramesCollection::pushFrame(const Ref<VxFrame>& frame) {
    if (frame->name) {
        if (Ref<VxFrame> stored = getByName(*frame->name)) return stored;
    }
    frames.push_back(frame);
    // The matrices are cached at this point, so angle, flips, source size and offset must be set
    // before a frame is pushed.
    frame->cacheFrameMatrix();
    if (frame->name) framesHash.emplace(*frame->name, frame);
    return frame;
}

Ref<VxFrame> VxFramesCollection::addSpriteSheetFrame(const Ref<VxRect>& region) {
    auto frame = makeRef<VxFrame>(parent.get());
    frame->set_frame(checkFrame(region));
    // Must follow checkFrame, which clamps the region in place: on a 100 by 50 graphic, (90, 0,
    // 20, 10) becomes 10 wide, and the source size is then 10 by 10.
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

Ref<VxFrame> VxFramesCollection::addEmptyFrame(const Ref<VxRect>& size) {
    auto frame = makeRef<VxFrame>(parent.get());
    frame->type = FrameKind::FRAME_EMPTY;
    frame->set_frame(VxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    size->putWeak();
    frames.push_back(frame);
    return frame;
}

Ref<VxFrame> VxFramesCollection::addAtlasFrame(const Ref<VxRect>& frame, const Ref<VxPoint>& sourceSize,
                                               const Ref<VxPoint>& offset, const std::optional<String>& name,
                                               Int angle, Bool flipX, Bool flipY) {
    // pushFrame makes the same test, but by then the rectangle would be clamped and the points
    // given back to their pool.
    if (name) {
        if (Ref<VxFrame> stored = getByName(*name)) return stored;
    }
    auto texFrame = makeRef<VxFrame>(parent.get(), angle, flipX, flipY);
    texFrame->name = name;
    texFrame->sourceSize->set(sourceSize->x, sourceSize->y);
    texFrame->offset->set(offset->x, offset->y);
    texFrame->set_frame(checkFrame(frame, name));
    VxDestroyUtil::put(sourceSize);
    VxDestroyUtil::put(offset);
    return pushFrame(texFrame);
}

Ref<VxRect> VxFramesCollection::checkFrame(const Ref<VxRect>& rect, const std::optional<String>&) const {
    VxGraphic* graphic = parent.get();
    Float w = graphic ? graphic->width : 0;
    Float h = graphic ? graphic->height : 0;
    auto clamp = [](Float v, Float hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    // Clamps the edges, not the size, so a part hanging over is cut off: on a 100 by 50 graphic,
    // (-10, 5, 30, 20) becomes (0, 5, 20, 20). A rectangle wholly outside ends with zero width or
    // height, as does every rectangle once the graphic is gone.
    Float left = clamp(rect->x, w);
    Float top = clamp(rect->y, h);
    Float right = clamp(rect->x + rect->width, w);
    Float bottom = clamp(rect->y + rect->height, h);
    rect->set(left, top, right - left, bottom - top);
    return rect;
}

Ref<VxFramesCollection> VxFramesCollection::addBorder(const Ref<VxPoint>&) {
    throw Error("To be overriden in subclasses");
}

void VxFramesCollection::unregister() {
    VxGraphic* graphic = parent.get();
    if (!graphic || !type) return;
    auto it = graphic->frameCollections.find(*type);
    if (it == graphic->frameCollections.end()) return;
    auto& list = it->second;
    // The temporary handle makes it necessary that the caller holds one too: if the erased entry
    // were the last, the object would be deleted when the temporary goes.
    list.erase(std::remove(list.begin(), list.end(), Ref<VxFramesCollection>(this)), list.end());
}

void VxFramesCollection::destroy() {
    Ref<VxFramesCollection> keep(this);  // the graphic's list may hold the last reference
    // Comes first because it finds the list through parent and type, both cleared below. On a
    // second call parent is null and this does nothing.
    unregister();
    VxDestroyUtil::destroyArray(frames);
    border = VxDestroyUtil::put(border);
    framesHash.clear();
    parent = nullptr;
    type.reset();
}

String VxFramesCollection::toString() const {
    String list = "[";
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) list += ",";
        list += frames[i] ? frames[i]->toString() : String("null");
    }
    list += "]";
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("frames", list), type ? LabelValuePair::weak("type", vexel::toString(*type))
                                                    : LabelValuePair::weak("type", nullptr)});
}

// [SECTION] Members by name

const VxPropertyRegistry& VxFramesCollection::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.graphics.frames.VxFramesCollection");
        VxPropertyRegistry::Builder<VxFramesCollection>(reg)
            .readOnly("numFrames", &VxFramesCollection::get_numFrames)
            .object<VxGraphic>("parent", [](VxFramesCollection& c) { return c.parent.get(); })
            .readOnly("type",
                      [](VxFramesCollection& c) {
                          // Scripts get the kind as its number, 2 for ATLAS, or an empty value
                          // when there is none.
                          return c.type ? std::optional<Int>(static_cast<Int>(*c.type)) : std::nullopt;
                      })
            .object<VxPoint>("border", [](VxFramesCollection& c) { return c.border.get(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
