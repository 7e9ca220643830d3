/*
 * Sets up, empties and exposes by name one mouse registration. The constructor takes over the
 * object, callbacks and flags; destroy drops the references and callbacks but leaves the flags as
 * they are. The property registry lets the object be replaced, and keeps sprite in step with it.
 */
#include "vexel/input/mouse/ObjectMouseData.h"

#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The click, double click, move and wheel callbacks are not arguments and start empty; sprite is
// not set here either. A missing button list becomes the left button, but a list given empty stays
// empty.
ObjectMouseData::ObjectMouseData(Ref<VxObject> object_, Callback onMouseDown_, Callback onMouseUp_,
                                 Callback onMouseOver_, Callback onMouseOut_, Bool mouseChildren_,
                                 Bool mouseEnabled_, Bool pixelPerfect_,
                                 std::optional<std::vector<Int>> mouseButtons_)
    : object(std::move(object_)),
      onMouseDown(std::move(onMouseDown_)),
      onMouseUp(std::move(onMouseUp_)),
      onMouseOver(std::move(onMouseOver_)),
      onMouseOut(std::move(onMouseOut_)),
      mouseChildren(mouseChildren_),
      mouseEnabled(mouseEnabled_),
      pixelPerfect(pixelPerfect_),
      mouseButtons(mouseButtons_ ? std::move(*mouseButtons_) : std::vector<Int>{VxMouseButtonID::LEFT}) {}

// Can be called again without effect, as it just resets members.
void ObjectMouseData::destroy() {
    object = nullptr;
    sprite = nullptr;
    onMouseDown = nullptr;
    onMouseUp = nullptr;
    onMouseClick = nullptr;
    onMouseDoubleClick = nullptr;
    onMouseOver = nullptr;
    onMouseOut = nullptr;
    onMouseMove = nullptr;
    onMouseWheel = nullptr;
    mouseButtons.clear();
}

// The callbacks are functions, which are set by code, not by name.
const VxPropertyRegistry& ObjectMouseData::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<ObjectMouseData>(reg)
            .object<VxObject>(
                "object", [](ObjectMouseData& d) { return d.object.get(); },
                [](ObjectMouseData& d, VxObject* o) {
                    // Only an object that Refs hold may gain another owner.
                    if (o && o->refCount() == 0)
                        throw Error("Property \"object\" of " + String(vxClassName) +
                                    " takes a shared object");
                    // Both references change together. The cast gives null for an object that is
                    // not a sprite and for null itself, so no earlier sprite lingers. This is why
                    // "sprite" is registered below with a getter alone.
                    d.object = Ref<VxObject>(o);
                    d.sprite = Ref<VxSprite>(dynamic_cast<VxSprite*>(o));
                })
            .field("mouseChildren", &ObjectMouseData::mouseChildren)
            .field("mouseEnabled", &ObjectMouseData::mouseEnabled)
            .field("pixelPerfect", &ObjectMouseData::pixelPerfect)
            .object<VxSprite>("sprite", [](ObjectMouseData& d) { return d.sprite.get(); })
            .list("mouseButtons", &ObjectMouseData::mouseButtons)
            .method("destroy", &ObjectMouseData::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
