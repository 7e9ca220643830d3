#include "vexel/VxSprite.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxSprite::VxSprite(Float x_, Float y_) : VxObject(x_, y_) { initSpriteVars(); }

VxSprite::VxSprite(SkipInitVars tag, Float x_, Float y_) : VxObject(tag, x_, y_, 0, 0) {}

VxSprite::~VxSprite() {
    for (Ref<VxPoint>* p : {&offset, &origin, &scale}) *p = VxDestroyUtil::put(std::move(*p));
}

void VxSprite::initVars() {
    VxObject::initVars();
    initSpriteVars();
}

void VxSprite::initSpriteVars() {
    animation = makeRef<VxAnimationController>(this);
    offset = VxPoint::get();
    origin = VxPoint::get();
    scale = VxPoint::get(1, 1);
    colorTransform = std::make_unique<platform::ColorTransform>();
    updateColorTransform();
}

void VxSprite::draw() {}

void VxSprite::destroy() {
    VxObject::destroy();
    if (animation) animation->destroy();
    animation = nullptr;
    for (Ref<VxPoint>* p : {&offset, &origin, &scale}) *p = VxDestroyUtil::put(std::move(*p));
    colorTransform.reset();
    set_blend(std::nullopt);
    set_frames(nullptr);
    if (_frame) _frame->destroy();
    _frame = nullptr;
}

// [SECTION] Frames and animation

Ref<VxFramesCollection> VxSprite::set_frames(Ref<VxFramesCollection> value) {
    if (animation) animation->destroyAnimations();
    if (value) {
        frames = value;
        set_frame(frames->frames.empty() ? nullptr : frames->frames.front());
        numFrames = frames->get_numFrames();
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
    } else {
        frames = nullptr;
        frame = nullptr;
    }
    return value;
}

Ref<VxFrame> VxSprite::set_frame(Ref<VxFrame> value) {
    frame = std::move(value);
    if (frame) {
        resetFrameSize();
        dirty = true;
    } else if (frames && numFrames > 0 && !frames->frames.empty()) {
        frame = frames->frames.front();
        dirty = true;
    } else {
        return nullptr;
    }
    _frame = frame->copyTo(_frame);
    return frame;
}

void VxSprite::resetFrameSize() {
    if (!frame) return;
    frameWidth = num::toInt(frame->sourceSize->x);
    frameHeight = num::toInt(frame->sourceSize->y);
}

void VxSprite::update(Float elapsed) {
    VxObject::update(elapsed);
    updateAnimation(elapsed);
}

void VxSprite::updateAnimation(Float elapsed) {
    if (animation) animation->update(elapsed);
}

Float VxSprite::set_angle(Float value) {
    const Bool changed = value != angle;
    VxObject::set_angle(value);
    if (changed && animation) animation->update(0);
    return value;
}

Float VxSprite::set_alpha(Float value) {
    if (value == alpha) return alpha;
    alpha = std::clamp(value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

VxColor VxSprite::set_color(VxColor value) {
    if (value == color) return color;
    color = value;
    updateColorTransform();
    return color;
}

VxDirectionFlags VxSprite::set_facing(VxDirectionFlags value) { return facing = value; }
Bool VxSprite::set_flipX(Bool value) { return flipX = value; }
Bool VxSprite::set_flipY(Bool value) { return flipY = value; }
VxSprite::Blend VxSprite::set_blend(Blend value) { return blend = std::move(value); }

Ref<VxRect> VxSprite::set_clipRect(Ref<VxRect> value) { return clipRect = std::move(value); }

void VxSprite::updateColorTransform() {
    if (!colorTransform) return;
    const uint32_t c = color.value;
    colorTransform->setMultipliers(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                   alpha);
    dirty = true;
}

Ref<VxRect> VxSprite::getScreenBounds(Ref<VxRect> rect, VxCamera* camera) {
    if (!rect) rect = VxRect::get();
    if (!camera) camera = VxG::get_camera().get();
    Float sx = x, sy = y;
    if (camera) {
        sx -= camera->scroll->x * scrollFactor->x;
        sy -= camera->scroll->y * scrollFactor->y;
    }
    const Float scaledOriginX = origin->x * scale->x;
    const Float scaledOriginY = origin->y * scale->y;
    rect->set(sx - offset->x + origin->x - scaledOriginX, sy - offset->y + origin->y - scaledOriginY,
              frameWidth * std::fabs(scale->x), frameHeight * std::fabs(scale->y));
    if (angle != 0) {
        rect->getRotatedBounds(angle, VxPoint::weak(scaledOriginX, scaledOriginY), rect);
    }
    return rect;
}

Ref<VxPoint> VxSprite::getGraphicMidpoint(Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return point;
}

Bool VxSprite::isOnScreen(VxCamera* camera) {
    if (!camera) camera = VxG::get_camera().get();
    if (!camera) return false;
    Ref<VxRect> bounds = getScreenBounds(VxRect::get(), camera);
    Ref<VxRect> view = camera->getViewMarginRect(VxRect::get());
    Bool result = bounds->overlaps(view);
    bounds->put();
    view->put();
    return result;
}

Ref<VxSprite> VxSprite::clone() { return makeRef<VxSprite>(); }

const VxPropertyRegistry& VxSprite::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxSprite", &VxObject::staticProperties(),
                               &vxToParent<VxSprite, VxObject>);
        VxPropertyRegistry::Builder<VxSprite>(reg)
            .prop("alpha", &VxSprite::alpha, &VxSprite::set_alpha)
            .prop(
                "facing", [](VxSprite& s) { return s.facing.value; },
                [](VxSprite& s, Int v) { s.set_facing(VxDirectionFlags(v)); })
            .prop("flipX", &VxSprite::flipX, &VxSprite::set_flipX)
            .prop("flipY", &VxSprite::flipY, &VxSprite::set_flipY)
            .prop(
                "color", [](VxSprite& s) { return s.color.toInt(); },
                [](VxSprite& s, Int v) { s.set_color(VxColor(v)); })
            .prop(
                "blend",
                [](VxSprite& s) -> std::optional<Int> {
                    return s.blend ? std::optional<Int>(static_cast<Int>(*s.blend)) : std::nullopt;
                },
                [](VxSprite& s, std::optional<Int> v) {
                    if (v && (*v < 0 || *v > static_cast<Int>(platform::BlendMode::SUBTRACT)))
                        throw Error("Property \"blend\" of vexel.VxSprite takes a blend mode, not " +
                                    num::toString(*v));
                    s.set_blend(v ? Blend(static_cast<platform::BlendMode>(*v)) : std::nullopt);
                })
            .readOnlyField("frameWidth", &VxSprite::frameWidth)
            .readOnlyField("frameHeight", &VxSprite::frameHeight)
            .readOnlyField("numFrames", &VxSprite::numFrames)
            .object<VxAnimationController>("animation", [](VxSprite& s) { return s.animation.get(); })
            .readOnlyField("bakedRotationAngle", &VxSprite::bakedRotationAngle)
            .field("dirty", &VxSprite::dirty)
            .field("antialiasing", &VxSprite::antialiasing)
            .object<VxPoint>("offset", &VxSprite::offset)
            .object<VxPoint>("origin", &VxSprite::origin)
            .object<VxPoint>("scale", &VxSprite::scale);
        return reg;
    }();
    return r;
}

}  // namespace vexel
