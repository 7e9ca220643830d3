/*
 * Resizes a sprite by loading a picture made for the wanted size instead of stretching the one it
 * shows. loadGraphic remembers the key of the picture in _originalKey; resize asks for a scaled
 * picture under that key and loads it through loadFromScaledGraphic, which leaves the key alone.
 * Repeated resizes therefore start from the original, not from an already scaled picture.
 */
#include "vexel/addons/ui/VxUISprite.h"

#include <cmath>

#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxUISprite::VxUISprite(Float x_, Float y_, const VxGraphicAsset& graphic_) : VxSprite(x_, y_) {
    if (!graphic_.isNull()) loadGraphic(graphic_);
}

VxUISprite::~VxUISprite() = default;

// Prefers assetsKey and falls back to key. With neither, _originalKey is empty and resize loads
// nothing; if no graphic results from the load, the previous key is kept.
VxSprite* VxUISprite::loadGraphic(const VxGraphicAsset& source, Bool animated, Int width_, Int height_,
                                  Bool unique, std::optional<String> key) {
    VxSprite::loadGraphic(source, animated, width_, height_, unique, std::move(key));
    if (get_graphic())
        _originalKey =
            get_graphic()->assetsKey ? *get_graphic()->assetsKey : get_graphic()->key.value_or(String());
    return this;
}

VxSprite* VxUISprite::loadFromScaledGraphic(const VxGraphicAsset& source, Bool animated, Int width_,
                                            Int height_, Bool unique, std::optional<String> key) {
    // Calls the base loader directly, because this class's loadGraphic would record the scaled
    // picture as the original.
    return VxSprite::loadGraphic(source, animated, width_, height_, unique, std::move(key));
}

void VxUISprite::loadGraphicAtScale(const String& assetId, Float w, Float h) {
    // Must come before resize, which reads the _originalKey set here. The sprite then has the
    // picture's natural size, from which any resize_point shift is measured.
    loadGraphic(assetId);
    resize(w, h);
}

void VxUISprite::resize(Float w, Float h) {
    const Float oldWidth = width, oldHeight = height;
    // A ratio of 0 or less turns this off. With a ratio of 2 and a request of 100 by 100,
    // RESIZE_RATIO_Y keeps the width and gives 100 by 50; any other axis value keeps the height
    // and gives 200 by 100.
    if (resize_ratio > 0 && std::fabs(w / h - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == RESIZE_RATIO_Y)
            h = w / resize_ratio;
        else
            w = h * resize_ratio;
    }
    if (!_originalKey.empty()) {
        // w and h take effect only through the scaled picture. If none comes back, the sprite
        // keeps its picture and size, and the shift below is zero.
        std::optional<String> scaled = U::loadScaledImage(_originalKey, w, h);
        if (scaled && !scaled->empty()) loadFromScaledGraphic(*scaled);
    }
    // Moves the sprite so that the chosen point stays in place. Growing from 100 to 200 wide with
    // a point x of 0.5 moves it 50 to the left, which keeps the centre; 0 keeps the left edge and
    // 1 the right.
    if (resize_point) {
        set_x(x - (width - oldWidth) * resize_point->x);
        set_y(y - (height - oldHeight) * resize_point->y);
    }
}

Ref<VxPoint> VxUISprite::set_resize_point(const Ref<VxPoint>& point) {
    // Takes the coordinates into a pooled point, so later changes to the caller's point have no
    // effect here. Null is ignored and the current point is returned.
    if (point) resize_point = VxPoint::get(point->x, point->y);
    return resize_point;
}

void VxUISprite::destroy() {
    // Only forgets the owner; nothing is destroyed through this pointer.
    ptr_owner = nullptr;
    VxSprite::destroy();
}

const VxPropertyRegistry& VxUISprite::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(), &vxToParent<VxUISprite, VxSprite>);
        VxPropertyRegistry::Builder<VxUISprite>(reg)
            .field("broadcastToVxUI", &VxUISprite::broadcastToVxUI)
            .field("name", &VxUISprite::name)
            .object<VxBasic>(
                "ptr_owner", [](VxUISprite& s) { return s.ptr_owner; },
                [](VxUISprite& s, VxBasic* owner) { s.ptr_owner = owner; })
            .field("recycled", &VxUISprite::recycled)
            .prop("resize_ratio", &VxUISprite::resize_ratio, &VxUISprite::set_resize_ratio)
            .field("resize_ratio_axis", &VxUISprite::resize_ratio_axis)
            .object<VxPoint>(
                "resize_point", [](VxUISprite& s) { return s.resize_point.get(); },
                [](VxUISprite& s, VxPoint* p) { s.set_resize_point(Ref<VxPoint>(p)); })
            .readOnlyField("_originalKey", &VxUISprite::_originalKey)
            .method("loadGraphic",
                    [](VxUISprite& s, String id, std::optional<Bool> animated, std::optional<Int> w,
                       std::optional<Int> h, std::optional<Bool> unique, std::optional<String> key) {
                        // Arguments left out by a caller by name become false or 0, and a missing
                        // key stays none.
                        s.loadGraphic(id, animated.value_or(false), w.value_or(0), h.value_or(0),
                                      unique.value_or(false), std::move(key));
                    })
            .method("loadFromScaledGraphic",
                    [](VxUISprite& s, String id, std::optional<Bool> animated, std::optional<Int> w,
                       std::optional<Int> h, std::optional<Bool> unique, std::optional<String> key) {
                        s.loadFromScaledGraphic(id, animated.value_or(false), w.value_or(0), h.value_or(0),
                                                unique.value_or(false), std::move(key));
                    })
            .method("loadGraphicAtScale", &VxUISprite::loadGraphicAtScale)
            .method("resize", &VxUISprite::resize)
            .method("set_resize_ratio", &VxUISprite::set_resize_ratio)
            .method("set_resize_point", [](VxUISprite& s, Ref<VxPoint> p) { return s.set_resize_point(p); })
            .method("recycle", &VxUISprite::recycle)
            .method("destroy", &VxUISprite::destroy);
        addConstant(reg, "RESIZE_RATIO_X", RESIZE_RATIO_X);
        addConstant(reg, "RESIZE_RATIO_Y", RESIZE_RATIO_Y);
        addConstant(reg, "RESIZE_RATIO_UNKNOWN", RESIZE_RATIO_UNKNOWN);
        return reg;
    }();
    return r;
}

}  // namespace vexel
