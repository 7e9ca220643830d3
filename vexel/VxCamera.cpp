#include "vexel/VxCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Sprite.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

Float VxCamera::defaultZoom = 1.0;
Ref<VxCameraList> VxCamera::_defaultCameras;

namespace {
// The scale mode's scale: how many window pixels one game pixel takes.
Float scaleModeX() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->x : 1; }
Float scaleModeY() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->y : 1; }
}  // namespace

VxCamera::VxCamera(Int x_, Int y_, Int width_, Int height_, Float zoom_) {
    scroll = VxPoint::get();
    flashSprite = makeRef<platform::Sprite>();
    _scrollRect = makeRef<platform::Sprite>();
    flashSprite->addChild(_scrollRect);
    if (!VxG::renderBlit) {
        canvas = makeRef<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }
    set_x(x_);
    set_y(y_);
    set_width(width_ <= 0 ? VxG::width : width_);
    set_height(height_ <= 0 ? VxG::height : height_);
    _scrollRect->scrollRect = platform::Rectangle();
    pixelPerfectRender = VxG::renderBlit;
    set_color(VxColor(0xFFFFFFFF));
    initialZoom = zoom_ == 0 ? defaultZoom : zoom_;
    set_zoom(zoom_);
    updateScrollRect();
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();
    bgColor = VxG::cameras ? VxG::cameras->get_bgColor() : VxColor(0xFF000000);
}

VxCamera::~VxCamera() { scroll = VxDestroyUtil::put(std::move(scroll)); }

Float VxCamera::set_x(Float value) {
    x = value;
    updateFlashSpritePosition();
    return value;
}

Float VxCamera::set_y(Float value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

Int VxCamera::set_width(Int value) {
    if (value > 0 && value != width) {
        width = value;
        calcMarginX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        if (VxG::cameras) VxG::cameras->cameraResized.dispatch(this);
    }
    return value;
}

Int VxCamera::set_height(Int value) {
    if (value > 0 && value != height) {
        height = value;
        calcMarginY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        if (VxG::cameras) VxG::cameras->cameraResized.dispatch(this);
    }
    return value;
}

Float VxCamera::set_zoom(Float value) {
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

Float VxCamera::set_alpha(Float value) {
    alpha = std::clamp(value, 0.0, 1.0);
    if (canvas) canvas->set_alpha(value);
    return value;
}

Float VxCamera::set_angle(Float value) {
    angle = value;
    if (flashSprite) flashSprite->set_rotation(value);
    return value;
}

VxColor VxCamera::set_color(VxColor value) {
    color = value;
    if (canvas) {
        const uint32_t c = value.value;
        platform::ColorTransform t = canvas->colorTransform;
        t.redMultiplier = ((c >> 16) & 0xFF) / 255.0;
        t.greenMultiplier = ((c >> 8) & 0xFF) / 255.0;
        t.blueMultiplier = (c & 0xFF) / 255.0;
        canvas->colorTransform = t;
    }
    return value;
}

Bool VxCamera::set_antialiasing(Bool value) { return antialiasing = value; }

Bool VxCamera::set_visible(Bool value) {
    if (flashSprite) flashSprite->visible = value;
    return VxBasic::set_visible(value);
}

void VxCamera::setPosition(Float x_, Float y_) {
    set_x(x_);
    set_y(y_);
}

void VxCamera::setSize(Int width_, Int height_) {
    set_width(width_);
    set_height(height_);
}

void VxCamera::setScale(Float sx, Float sy) {
    scaleX = sx;
    scaleY = sy;
    totalScaleX = scaleX * scaleModeX();
    totalScaleY = scaleY * scaleModeY();
    calcMarginX();
    calcMarginY();
    updateScrollRect();
    updateInternalSpritePositions();
    if (VxG::cameras) VxG::cameras->cameraResized.dispatch(this);
}

void VxCamera::onResize() {
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

void VxCamera::calcMarginX() {
    viewMarginX = scaleX == 0 ? 0 : 0.5 * width * (scaleX - initialZoom) / scaleX;
}
void VxCamera::calcMarginY() {
    viewMarginY = scaleY == 0 ? 0 : 0.5 * height * (scaleY - initialZoom) / scaleY;
}

Float VxCamera::get_viewX() const { return scroll->x + viewMarginX; }
Float VxCamera::get_viewY() const { return scroll->y + viewMarginY; }
Float VxCamera::get_viewRight() const { return scroll->x + width - viewMarginX; }
Float VxCamera::get_viewBottom() const { return scroll->y + height - viewMarginY; }

Ref<VxRect> VxCamera::getViewMarginRect(Ref<VxRect> rect) {
    if (!rect) rect = VxRect::get();
    rect->set(viewMarginX, viewMarginY, width - 2 * viewMarginX, height - 2 * viewMarginY);
    return rect;
}

Bool VxCamera::containsPoint(const Ref<VxPoint>& point, Float w, Float h) {
    Bool result = point->x + w > viewMarginX && point->x < width - viewMarginX &&
                  point->y + h > viewMarginY && point->y < height - viewMarginY;
    point->putWeak();
    return result;
}

Bool VxCamera::containsRect(const Ref<VxRect>& rect) {
    Bool result = rect->x + rect->width > viewMarginX && rect->x < width - viewMarginX &&
                  rect->y + rect->height > viewMarginY && rect->y < height - viewMarginY;
    rect->putWeak();
    return result;
}

void VxCamera::update(Float) {
    updateFlashSpritePosition();
    updateFlashOffset();
}

void VxCamera::checkResize() {}

void VxCamera::clearDrawStack() {}

void VxCamera::fill(VxColor fillColor, Bool, Float fxAlpha, platform::Graphics* graphics) {
    if (fxAlpha == 0) return;
    if (!graphics) {
        if (!canvas) return;
        graphics = canvas->get_graphics().get();
    }
    graphics->beginFill(fillColor.value & 0xFFFFFF, fxAlpha);
    graphics->drawRect(viewMarginX - 1, viewMarginY - 1, width - 2 * viewMarginX + 2,
                       height - 2 * viewMarginY + 2);
    graphics->endFill();
}

void VxCamera::render() {}

void VxCamera::drawFX() {}

const Ref<VxRect>& VxCamera::transformRect(const Ref<VxRect>& rect) { return rect; }

void VxCamera::updateFlashOffset() {
    _flashOffsetX = width * 0.5 * scaleModeX() * initialZoom - scaleModeX() * x;
    _flashOffsetY = height * 0.5 * scaleModeY() * initialZoom - scaleModeY() * y;
}

void VxCamera::updateFlashSpritePosition() {
    if (!flashSprite) return;
    flashSprite->set_rotation(0);
    flashSprite->set_x(scaleModeX() * x + _flashOffsetX);
    flashSprite->set_y(scaleModeY() * y + _flashOffsetY);
}

void VxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect) return;
    platform::Rectangle r(0, 0, width * initialZoom * scaleModeX(), height * initialZoom * scaleModeY());
    _scrollRect->scrollRect = r;
    _scrollRect->set_x(-0.5 * r.width);
    _scrollRect->set_y(-0.5 * r.height);
}

void VxCamera::updateInternalSpritePositions() {
    if (!canvas) return;
    canvas->set_x(-0.5 * width * (scaleX - initialZoom) * scaleModeX());
    canvas->set_y(-0.5 * height * (scaleY - initialZoom) * scaleModeY());
    canvas->set_scaleX(totalScaleX);
    canvas->set_scaleY(totalScaleY);
}

void VxCamera::destroy() {
    if (flashSprite && _scrollRect) flashSprite->removeChild(_scrollRect.get());
    if (canvas) {
        if (_scrollRect) _scrollRect->removeChild(canvas.get());
        while (canvas->get_numChildren() > 0) canvas->removeChildAt(0);
        canvas = nullptr;
    }
    scroll = VxDestroyUtil::put(std::move(scroll));
    flashSprite = nullptr;
    _scrollRect = nullptr;
    VxBasic::destroy();
}

const VxPropertyRegistry& VxCamera::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxCamera", &VxBasic::staticProperties(),
                               &vxToParent<VxCamera, VxBasic>);
        VxPropertyRegistry::Builder<VxCamera>(reg)
            .prop("x", &VxCamera::x, &VxCamera::set_x)
            .prop("y", &VxCamera::y, &VxCamera::set_y)
            .prop("width", &VxCamera::width, &VxCamera::set_width)
            .prop("height", &VxCamera::height, &VxCamera::set_height)
            .prop("zoom", &VxCamera::zoom, &VxCamera::set_zoom)
            .field("initialZoom", &VxCamera::initialZoom)
            .readOnlyField("viewMarginX", &VxCamera::viewMarginX)
            .readOnlyField("viewMarginY", &VxCamera::viewMarginY)
            .field("targetZoom", &VxCamera::targetZoom)
            .prop(
                "bgColor", [](VxCamera& c) { return c.bgColor.toInt(); },
                [](VxCamera& c, Int v) { c.bgColor = VxColor(v); })
            .field("useBgAlphaBlending", &VxCamera::useBgAlphaBlending)
            .field("pixelPerfectRender", &VxCamera::pixelPerfectRender)
            .prop("alpha", &VxCamera::alpha, &VxCamera::set_alpha)
            .prop("angle", &VxCamera::angle, &VxCamera::set_angle)
            .prop(
                "color", [](VxCamera& c) { return c.color.toInt(); },
                [](VxCamera& c, Int v) { c.set_color(VxColor(v)); })
            .prop("antialiasing", &VxCamera::antialiasing, &VxCamera::set_antialiasing)
            .field("filtersEnabled", &VxCamera::filtersEnabled)
            .object<VxPoint>("scroll", &VxCamera::scroll);
        return reg;
    }();
    return r;
}

}  // namespace vexel
