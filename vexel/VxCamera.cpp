/*
 * Runs a camera: it follows a target, plays flash, fade and shake, and takes in what sprites draw.
 * With renderBlit the draw calls paint at once into the camera's pixel buffer; otherwise they are
 * gathered into batches on a draw stack, which render walks in order and clearDrawStack hands back
 * to free lists shared by the cameras. Changes of size and scale recompute the margins and the
 * display objects that depend on them. update moves the scroll first, then the effects and the
 * canvas, and applies the shake last, on top of the position just set.
 */
#include "vexel/VxCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

Float VxCamera::defaultZoom = 1.0;
Ref<VxCameraList> VxCamera::_defaultCameras;
// Free lists of used batch items, shared by all cameras and linked through nextTyped.
// clearDrawStack fills them and the batch starters take from them before allocating.
Ref<VxDrawQuadsItem> VxCamera::_storageTilesHead;
Ref<VxDrawTrianglesItem> VxCamera::_storageTrianglesHead;

// Scratch space shared by the cameras: drawTriangles clears it before filling it, so its contents
// mean nothing between calls.
std::vector<Float>& VxCamera::get_drawVertices() {
    static std::vector<Float> v;
    return v;
}

const Ref<platform::Sprite>& VxCamera::get_trianglesSprite() {
    static const Ref<platform::Sprite> s = makeRef<platform::Sprite>();
    return s;
}

// Taken from the pool once and kept. drawTriangles sets it to 0, 0 and uses it when it is given no
// position.
const Ref<VxPoint>& VxCamera::get_renderPoint() {
    static const Ref<VxPoint> p = VxPoint::get();
    return p;
}

// The camera class's own: never returned to the pool.
const Ref<VxRect>& VxCamera::get_renderRect() {
    static const Ref<VxRect> r = makeRef<VxRect>();
    return r;
}

namespace {
// The scale mode's scale: how many window pixels one game pixel takes.
Float scaleModeX() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->x : 1; }
Float scaleModeY() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->y : 1; }

// The lerp at which following snaps: one step covers the whole distance.
Float snapLerp() { return 60.0 / (VxG::updateFramerate > 0 ? VxG::updateFramerate : 60); }

void dispatchResized(VxCamera* camera) {
    if (VxG::cameras) VxG::cameras->cameraResized.dispatch(camera);
}
}  // namespace

// [SECTION] Construction

VxCamera::VxCamera(Int x_, Int y_, Int width_, Int height_, Float zoom_) {
    _bounds = VxRect::get();
    _scrollRect = makeRef<platform::Sprite>();
    _point = VxPoint::get();
    _scrollTarget = VxPoint::get();
    skew = VxPoint::get();
    _flashOffset = VxPoint::get();
    followLead = VxPoint::get();
    flashSprite = makeRef<platform::Sprite>();
    _lastScrollOffset = VxPoint::get();
    scrollOffset = VxPoint::get();
    scroll = VxPoint::get();
    followLerp = snapLerp();
    targetOffset = VxPoint::get();

    set_x(x_);
    set_y(y_);
    // A size of 0 or less means the size of the game.
    set_width(width_ <= 0 ? VxG::width : width_);
    set_height(height_ <= 0 ? VxG::height : height_);
    _flashRect.setTo(0, 0, width, height);
    flashSprite->addChild(_scrollRect);
    // updateScrollRect does nothing while this rectangle is unset, so the setters above skipped
    // it; from here on it takes effect.
    _scrollRect->scrollRect = platform::Rectangle();
    pixelPerfectRender = VxG::renderBlit();
    if (VxG::renderBlit()) {
        // The screen sprite and the flash bitmap are given the same buffer, so anything that
        // replaces the buffer, as checkResize does, has to update both.
        screen = makeRef<VxSprite>();
        buffer = makeRef<platform::BitmapData>(width, height, true, 0);
        screen->set_pixels(buffer);
        screen->origin->set(0, 0);
        _flashBitmap = makeRef<platform::Bitmap>(buffer, "auto", true);
        _scrollRect->addChild(_flashBitmap);
        _fill = makeRef<platform::BitmapData>(width, height, true, 0);
    } else {
        canvas = makeRef<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }
    set_color(VxColor(0xFFFFFFFFu));
    // Must be set before set_zoom, which works out the margins against it: at equal zoom and
    // initialZoom the margins are 0.
    initialZoom = zoom_ == 0 ? defaultZoom : zoom_;
    set_zoom(zoom_);
    updateScrollRect();
    // The size setters computed the flash offset before initialZoom was assigned, so it is done
    // again. The sprite's position reads the offset and comes after it.
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();
    bgColor = VxG::cameras ? VxG::cameras->get_bgColor() : VxColor(0xFF000000u);
}

VxCamera::~VxCamera() {
    // A camera that goes without destroy still returns its points.
    for (Ref<VxPoint>* p : {&scroll, &scrollOffset, &_lastScrollOffset, &targetOffset, &followLead,
                            &_scrollTarget, &_lastTargetPosition, &_point, &skew, &_flashOffset})
        *p = VxDestroyUtil::put(std::move(*p));
    for (Ref<VxRect>* r : {&deadzone, &_bounds}) *r = VxDestroyUtil::put(std::move(*r));
}

// [SECTION] Properties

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
    // A size that is unchanged, 0 or negative changes nothing and sends no signal, though the
    // value is still returned. The signal goes last so that listeners find the new margins and
    // positions in place.
    if (value > 0 && value != width) {
        width = value;
        calcMarginX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized(this);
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
        dispatchResized(this);
    }
    return value;
}

Float VxCamera::set_zoom(Float value) {
    // 0 stands for the default zoom, so the zoom in force is returned, which may differ from the
    // argument.
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

Float VxCamera::set_alpha(Float value) {
    alpha = std::clamp(value, 0.0, 1.0);
    if (canvas) canvas->set_alpha(value);
    if (_flashBitmap) _flashBitmap->set_alpha(value);
    return value;
}

Float VxCamera::set_angle(Float value) {
    angle = value;
    if (flashSprite) flashSprite->set_rotation(value);
    return value;
}

VxColor VxCamera::set_color(VxColor value) {
    color = value;
    platform::DisplayObject* shown =
        canvas ? static_cast<platform::DisplayObject*>(canvas.get()) : _flashBitmap.get();
    if (shown) {
        // Works on a copy of the whole transform so its alpha and offsets stay as they were. A
        // channel of 128 becomes a multiplier of about 0.502.
        platform::ColorTransform t = shown->colorTransform;
        t.redMultiplier = value.get_red() / 255.0;
        t.greenMultiplier = value.get_green() / 255.0;
        t.blueMultiplier = value.get_blue() / 255.0;
        shown->colorTransform = t;
    }
    return value;
}

Bool VxCamera::set_antialiasing(Bool value) {
    antialiasing = value;
    if (_flashBitmap) _flashBitmap->smoothing = value;
    return value;
}

Bool VxCamera::set_visible(Bool value) {
    // Hides the whole display tree of the camera, as the scroll sprite and what it holds hang
    // below flashSprite.
    if (flashSprite) flashSprite->visible = value;
    return VxBasic::set_visible(value);
}

Float VxCamera::set_followLerp(Float value) { return followLerp = std::clamp(value, 0.0, snapLerp()); }

// [SECTION] Geometry and scrolling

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
    if (VxG::renderBlit()) {
        // updateBlitMatrix decides _useBlitMatrix, which is read just below. When that matrix
        // already scales the drawing into the buffer, the bitmap is shown at the initial zoom,
        // otherwise the zoom would be applied twice.
        updateBlitMatrix();
        if (_flashBitmap) {
            _flashBitmap->set_scaleX(_useBlitMatrix ? initialZoom * scaleModeX() : totalScaleX);
            _flashBitmap->set_scaleY(_useBlitMatrix ? initialZoom * scaleModeY() : totalScaleY);
        }
    }
    calcMarginX();
    calcMarginY();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
}

void VxCamera::onResize() {
    updateFlashOffset();
    // The camera's own scale is unchanged, but setting it again brings the new window scale into
    // the totals.
    setScale(scaleX, scaleY);
}

// While the scale is still 0 (during construction) the margins are 0.
void VxCamera::calcMarginX() {
    // The strip on each side that zooming in pushes out of view. With width 1280 and initialZoom
    // 1, zoom 2 gives 0.5 * 1280 * 1 / 2 = 320, and zoom 0.5 gives -640, so the view runs from
    // -640 to 1920.
    viewMarginX = scaleX == 0 ? 0 : 0.5 * width * (scaleX - initialZoom) / scaleX;
}
void VxCamera::calcMarginY() {
    viewMarginY = scaleY == 0 ? 0 : 0.5 * height * (scaleY - initialZoom) / scaleY;
}

Ref<VxRect> VxCamera::getViewMarginRect(Ref<VxRect> rect) {
    if (!rect) rect = VxRect::get();
    rect->set(viewMarginX, viewMarginY, width - 2 * viewMarginX, height - 2 * viewMarginY);
    return rect;
}

Bool VxCamera::containsPoint(const Ref<VxPoint>& point, Float w, Float h) {
    // Any overlap counts as contained, but touching an edge does not.
    Bool result = point->x + w > get_viewMarginLeft() && point->x < get_viewMarginRight() &&
                  point->y + h > get_viewMarginTop() && point->y < get_viewMarginBottom();
    // Released after the last read, since a weak point may go back to the pool here.
    point->putWeak();
    return result;
}

Bool VxCamera::containsRect(const Ref<VxRect>& rect) {
    Bool result = rect->x + rect->width > get_viewMarginLeft() && rect->x < get_viewMarginRight() &&
                  rect->y + rect->height > get_viewMarginTop() && rect->y < get_viewMarginBottom();
    rect->putWeak();
    return result;
}

void VxCamera::focusOn(const Ref<VxPoint>& point) {
    // scroll is the top left corner of the unzoomed view: focusing on (1000, 500) with 1280 x 720
    // gives (360, 140).
    scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

void VxCamera::updateScroll() {
    const Float z = zoom;
    // Zooming in shows less of the world, so the scroll may go past a bound by the hidden strip:
    // at zoom 2 and width 1280 that is 1 * 1280 / 4 = 320, and a minimum of 0 becomes -320. An
    // empty bound stays empty.
    auto widen = [z](std::optional<Float> bound, Float size, Float sign) -> std::optional<Float> {
        if (!bound) return std::nullopt;
        return *bound + sign * (z - 1) * size / (2 * z);
    };
    std::optional<Float> minX = widen(minScrollX, width, -1), maxX = widen(maxScrollX, width, 1);
    std::optional<Float> minY = widen(minScrollY, height, -1), maxY = widen(maxScrollY, height, 1);
    // The upper bounds are world edges while scroll is the left or top of the view, so the view's
    // size comes off. In the same example a maximum of 2000 ends at 2000 + 320 - 1280 = 1040.
    if (maxX) *maxX -= width;
    if (maxY) *maxY -= height;
    scroll->set_x(VxMath::bound(scroll->x, minX, maxX));
    scroll->set_y(VxMath::bound(scroll->y, minY, maxY));
}

void VxCamera::setScrollBounds(std::optional<Float> smallestX, std::optional<Float> largestX,
                               std::optional<Float> smallestY, std::optional<Float> largestY) {
    minScrollX = smallestX;
    maxScrollX = largestX;
    minScrollY = smallestY;
    maxScrollY = largestY;
    updateScroll();
}

void VxCamera::setScrollBoundsRect(Float x_, Float y_, Float width_, Float height_, Bool updateWorld) {
    if (updateWorld && VxG::worldBounds) VxG::worldBounds->set(x_, y_, width_, height_);
    setScrollBounds(x_, x_ + width_, y_, y_ + height_);
}

VxCamera* VxCamera::copyFrom(VxCamera* camera) {
    if (!camera) return this;
    setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
    target = camera->target;
    if (target) {
        if (!camera->deadzone) {
            deadzone = nullptr;
        } else {
            // The dead zone is copied by value into this camera's own rectangle, so the two
            // cameras do not share one. Without a target it is left as it was.
            if (!deadzone) deadzone = VxRect::get();
            deadzone->copyFrom(camera->deadzone);
        }
    }
    return this;
}

// [SECTION] Following

void VxCamera::follow(const Ref<VxObject>& target_, VxCameraFollowStyle style_, std::optional<Float> lerp) {
    style = style_;
    target = target_;
    set_followLerp(lerp ? *lerp : snapLerp());
    // Forgets the old target's position; otherwise the jump from it to the new target would count
    // as movement for followLead.
    _lastTargetPosition = nullptr;

    const Float w = width, h = height;
    switch (style_) {
        case VxCameraFollowStyle::LOCKON: {
            Float tw = 0, th = 0;
            if (target) {
                tw = target->get_width();
                th = target->get_height();
            }
            // A zone the size of the target, centred and lifted by a quarter of its height. For
            // 1280 x 720 and a 40 x 80 target: x 620, y 320 - 20 = 300.
            deadzone = VxRect::get((w - tw) / 2, (h - th) / 2 - th * 0.25, tw, th);
            break;
        }
        case VxCameraFollowStyle::PLATFORMER: {
            // At 1280 x 720 the zone is 160 x 240, at x 560 and y 240 - 60 = 180.
            const Float dw = w / 8, dh = h / 3;
            deadzone = VxRect::get((w - dw) / 2, (h - dh) / 2 - dh * 0.25, dw, dh);
            break;
        }
        case VxCameraFollowStyle::TOPDOWN:
        case VxCameraFollowStyle::TOPDOWN_TIGHT: {
            // A centred square from the longer side: 1280 gives 320, or 160 for the tight style.
            const Float s = std::max(w, h) / (style_ == VxCameraFollowStyle::TOPDOWN ? 4 : 8);
            deadzone = VxRect::get((w - s) / 2, (h - s) / 2, s, s);
            break;
        }
        case VxCameraFollowStyle::SCREEN_BY_SCREEN: deadzone = VxRect::get(0, 0, w, h); break;
        case VxCameraFollowStyle::NO_DEAD_ZONE: deadzone = nullptr; break;
    }
}

void VxCamera::updateFollow() {
    if (pauseScrolling || !target) return;
    // Takes off the scrollOffset added by the last update; without this the offset would pile up
    // each time. The current one goes back on at the end.
    scroll->set(scroll->x - _lastScrollOffset->x, scroll->y - _lastScrollOffset->y);

    if (!deadzone) {
        // Centres on the target at once; followLerp and _scrollTarget play no part here.
        target->getMidpoint(_point);
        _point->set(_point->x + targetOffset->x, _point->y + targetOffset->y);
        scroll->set(_point->x - width * 0.5, _point->y - height * 0.5);
    } else {
        const Float targetX = target->x + targetOffset->x;
        const Float targetY = target->y + targetOffset->y;
        // Moves by a whole view when the target's corner leaves it: at scroll 0 and width 1280, x
        // 1300 sends a scroll target of 0 to 1280. With >= on one side and < on the other, a
        // target exactly on an edge belongs to one screen only.
        if (style == VxCameraFollowStyle::SCREEN_BY_SCREEN) {
            if (targetX >= scroll->x + width)
                _scrollTarget->set_x(_scrollTarget->x + width);
            else if (targetX < scroll->x)
                _scrollTarget->set_x(_scrollTarget->x - width);
            if (targetY >= scroll->y + height)
                _scrollTarget->set_y(_scrollTarget->y + height);
            else if (targetY < scroll->y)
                _scrollTarget->set_y(_scrollTarget->y - height);
        } else {
            // Each test moves the scroll target just far enough to bring the target back into the
            // zone. With the zone from 560 to 720, a target 40 wide at x 800 has its right edge at
            // 840, so a scroll target of 0 rises to 120.
            Float edge = targetX - deadzone->x;
            if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
            edge = targetX + target->get_width() - deadzone->x - deadzone->width;
            if (_scrollTarget->x < edge) _scrollTarget->set_x(edge);
            edge = targetY - deadzone->y;
            if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
            edge = targetY + target->get_height() - deadzone->y - deadzone->height;
            if (_scrollTarget->y < edge) _scrollTarget->set_y(edge);
        }

        // Leads the view by the target's movement since the last update: 5 pixels with followLead
        // 2 adds 10. The first update after follow stores the position and so adds nothing.
        if (dynamic_cast<VxSprite*>(target.get())) {
            if (!_lastTargetPosition) _lastTargetPosition = VxPoint::get(target->x, target->y);
            _scrollTarget->set(_scrollTarget->x + (target->x - _lastTargetPosition->x) * followLead->x,
                               _scrollTarget->y + (target->y - _lastTargetPosition->y) * followLead->y);
            _lastTargetPosition->set(target->x, target->y);
        }

        if (followLerp >= snapLerp()) {
            scroll->set(_scrollTarget->x, _scrollTarget->y);
        } else {
            // Scaled by the frame time: at 1/60 s a lerp of 0.1 covers a tenth of the remaining
            // distance, at 1/30 s a fifth.
            const Float k = VxG::elapsed / (1.0 / 60) * followLerp;
            scroll->set(k * (_scrollTarget->x - scroll->x) + scroll->x,
                        k * (_scrollTarget->y - scroll->y) + scroll->y);
        }
    }

    scroll->set(scroll->x + scrollOffset->x, scroll->y + scrollOffset->y);
    _lastScrollOffset->set(scrollOffset->x, scrollOffset->y);
}

void VxCamera::snapToTarget() {
    // Run for the _scrollTarget it works out when there is a dead zone; the next line then takes
    // that in full, whatever the lerp.
    updateFollow();
    scroll->set(_scrollTarget->x, _scrollTarget->y);
}

// [SECTION] Effects

void VxCamera::flash(VxColor color_, Float duration, Callback onComplete, Bool force) {
    // A flash in progress is kept unless force is set; _fxFlashAlpha above 0 is what marks it as
    // running.
    if (!force && _fxFlashAlpha > 0) return;
    _fxFlashColor = color_;
    // updateFlash divides by the duration, so 0 or less becomes a tiny positive time that is over
    // almost at once.
    _fxFlashDuration = duration <= 0 ? 0.000001 : duration;
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1.0;
}

void VxCamera::fade(VxColor color_, Float duration, Bool fadeIn, Callback onComplete, Bool force) {
    // For a fade the duration marks it as running; completeFade sets it back to 0.
    if (_fxFadeDuration > 0 && !force) return;
    _fxFadeColor = color_;
    _fxFadeDuration = duration <= 0 ? 0.000001 : duration;
    _fxFadeIn = fadeIn;
    _fxFadeComplete = std::move(onComplete);
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
}

void VxCamera::shake(Float intensity, Float duration, Callback onComplete, Bool force, VxAxes axes) {
    if (!force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeAxes = axes;
}

void VxCamera::stopFX() {
    // Ends the effects without calling their callbacks. Resetting the sprite's position removes
    // what the shake had added.
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxFadeDuration = 0;
    _fxShakeDuration = 0;
    updateFlashSpritePosition();
}

// Callbacks are called through a copy: one may start a new effect, replacing the field.
void VxCamera::updateFlash(Float elapsed) {
    if (_fxFlashAlpha <= 0) return;
    // Alpha falls from 1 by the share of the duration that has passed: 0.1 s of 0.5 s takes off
    // 0.2. The early return above keeps the callback from running twice.
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        Callback done = _fxFlashComplete;
        done();
    }
}

void VxCamera::updateFade(Float elapsed) {
    if (_fxFadeDuration == 0) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            // Stays at 1 after a fade out, so drawFX goes on covering the view until a new fade or
            // stopFX resets it.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void VxCamera::completeFade() {
    // Cleared before the callback, so that the callback can start another fade without force.
    _fxFadeDuration = 0;
    if (_fxFadeComplete) {
        Callback done = _fxFadeComplete;
        done();
    }
}

void VxCamera::updateShake(Float elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    if (_fxShakeDuration <= 0) {
        if (_fxShakeComplete) {
            Callback done = _fxShakeComplete;
            done();
        }
        return;
    }
    if (!flashSprite || !VxG::random) return;
    if (_fxShakeAxes == VxAxes::X || _fxShakeAxes == VxAxes::XY) {
        // Intensity is a share of the view: 0.01 of 1280 moves up to 12.8 game pixels either way,
        // then scaled to the window.
        const Float range = _fxShakeIntensity * width;
        flashSprite->set_x(flashSprite->get_x() + VxG::random->float_(-range, range) * zoom * scaleModeX());
    }
    if (_fxShakeAxes == VxAxes::Y || _fxShakeAxes == VxAxes::XY) {
        const Float range = _fxShakeIntensity * height;
        flashSprite->set_y(flashSprite->get_y() + VxG::random->float_(-range, range) * zoom * scaleModeY());
    }
}

void VxCamera::drawFX() {
    auto overlay = [this](VxColor c, Float effectAlpha) {
        if (effectAlpha <= 0) return;
        Float a = c.get_alpha();
        // A colour given without alpha, such as 0x00FF0000, counts as opaque.
        if (a == 0) a = 255;
        const Float strength = a * effectAlpha;
        if (VxG::renderBlit())
            fill(VxColor(static_cast<uint32_t>(std::clamp(num::toInt(strength), 0, 255)) << 24 |
                         c.to24Bit().value));
        else
            fill(c.to24Bit(), true, strength / 255.0);
    };
    // The flash goes first, so the fade covers it when both run.
    overlay(_fxFlashColor, _fxFlashAlpha);
    overlay(_fxFadeColor, _fxFadeAlpha);
}

// [SECTION] Drawing

void VxCamera::update(Float elapsed) {
    if (target) updateFollow();
    updateFlash(elapsed);
    updateFade(elapsed);
    // The list is copied on each update, so filters added to or removed from it show up at the
    // next one.
    if (flashSprite) {
        if (filtersEnabled && _filters)
            flashSprite->filters.assign(_filters->begin(), _filters->end());
        else
            flashSprite->filters.clear();
    }
    updateCanvas();
    updateFlashSpritePosition();
    updateFlashOffset();
    // Last, because it adds to the position that updateFlashSpritePosition has just set; run
    // earlier, the shake would be wiped out.
    updateShake(elapsed);
}

// [SECTION] Draw stack

namespace {
// Whether a quad of the graphic with no shader of its own draws exactly as a batch shader's
// plain values do: the graphic's shader is the engine's default one, unchanged.
bool drawsWithDefaultShader(const VxGraphic* graphic) {
    const VxGraphicsShader* own = graphic ? graphic->shader.get() : nullptr;
    // The exact type is compared because a subclass may draw differently.
    return own && typeid(*own) == typeid(VxGraphicsShader) && own->get_isDefaultProgram();
}
}  // namespace

VxDrawQuadsItem* VxCamera::startQuadBatch(VxGraphic* graphic, Bool colored, Bool hasColorOffsets,
                                          const Blend& blend, Bool smooth, VxGraphicsShader* shader) {
    // Shaders of one kind draw through their shared batch shader, so they join one batch.
    VxBatchShader* batch = shader ? shader->get_batchShader() : nullptr;
    VxGraphicsShader* drawn = batch ? batch : shader;
    // Only the newest item may be joined; adding to an older one would draw the quad below things
    // queued in between. When the newest is a tiles item, it is the one _headTiles points to.
    if (_currentDrawItem && _currentDrawItem->type == VxDrawItemType::TILES && _headTiles) {
        VxDrawQuadsItem& head = *_headTiles;
        if (head.graphics.get() == graphic && head.colored == colored &&
            head.hasColorOffsets == hasColorOffsets && head.blend == blend && head.antialiasing == smooth) {
            if (head.shader.get() == drawn) {
                // Set for each quad, even in a batch already open, since one shared batch can hold
                // quads of several shaders.
                head.quadShader = shader;
                return &head;
            }
            // A quad without a shader joins a shared batch that can draw it as its graphic's
            // default shader would, and a batch of such quads can become a shared one.
            if (!shader && head.batchShader && head.batchShader->get_drawsPlainQuads() &&
                drawsWithDefaultShader(graphic)) {
                head.quadShader = nullptr;
                return &head;
            }
            if (batch && !head.shader && batch->get_drawsPlainQuads() && drawsWithDefaultShader(graphic) &&
                head.canShare()) {
                head.becomeShared(batch);
                head.quadShader = shader;
                return &head;
            }
        }
    }
    Ref<VxDrawQuadsItem> item;
    if (_storageTilesHead) {
        item = _storageTilesHead;
        // Items are reset when they go back to the free list.
        _storageTilesHead = std::move(item->nextTyped);
    } else {
        item = makeRef<VxDrawQuadsItem>();
    }
    item->graphics = Ref<VxGraphic>(graphic);
    item->colored = colored;
    item->antialiasing = smooth;
    item->hasColorOffsets = hasColorOffsets;
    item->blend = blend;
    item->shader = Ref<VxGraphicsShader>(drawn);
    item->batchShader = batch;
    item->quadShader = shader;
    item->finished = !batch && !colored && !hasColorOffsets && VxDrawQuadsItem::canFinish(graphic, drawn);

    // Two chains run through the items: nextTyped owns those of one type, newest first, and next
    // is a plain pointer in drawing order across both types. The owning chains keep the plain
    // pointers valid until clearDrawStack.
    item->nextTyped = std::move(_headTiles);
    _headTiles = item;
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item.get();
    _currentDrawItem = item;
    return item.get();
}

// The blend and the shader do not split triangle batches here, as neither is compared or passed
// on.
VxDrawTrianglesItem* VxCamera::startTrianglesBatch(VxGraphic* graphic, Bool smoothing, Bool isColored,
                                                   const Blend&, std::optional<Bool> hasColorOffsets,
                                                   VxGraphicsShader*) {
    if (_currentDrawItem && _currentDrawItem->type == VxDrawItemType::TRIANGLES && _headTriangles) {
        const VxDrawTrianglesItem& head = *_headTriangles;
        if (head.graphics.get() == graphic && head.antialiasing == smoothing && head.colored == isColored &&
            hasColorOffsets && head.hasColorOffsets == *hasColorOffsets)
            return _headTriangles.get();
    }
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, hasColorOffsets);
}

VxDrawTrianglesItem* VxCamera::getNewDrawTrianglesItem(VxGraphic* graphic, Bool smoothing, Bool isColored,
                                                       std::optional<Bool> hasColorOffsets) {
    Ref<VxDrawTrianglesItem> item;
    if (_storageTrianglesHead) {
        item = _storageTrianglesHead;
        Ref<VxDrawTrianglesItem> rest = item->nextTyped;
        item->reset();
        _storageTrianglesHead = std::move(rest);
    } else {
        item = makeRef<VxDrawTrianglesItem>();
    }
    item->graphics = Ref<VxGraphic>(graphic);
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->hasColorOffsets = hasColorOffsets.value_or(false);

    item->nextTyped = std::move(_headTriangles);
    _headTriangles = item;
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item.get();
    _currentDrawItem = item;
    return item.get();
}

void VxCamera::drawPixels(VxFrame* frame, platform::BitmapData* pixels, const VxMatrix& matrix,
                          const platform::ColorTransform* transform, const Blend& blend, Bool smoothing,
                          VxGraphicsShader* shader) {
    if (VxG::renderBlit()) {
        if (!pixels || !buffer) return;
        _helperMatrix.copyFrom(matrix);
        // A zoom below the initial one is drawn into the buffer through the blit matrix; otherwise
        // just the margin is taken off, so with a margin of 320 a sprite at x 400 lands at 80.
        if (_useBlitMatrix) {
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(pixels, &_helperMatrix, nullptr, platform::BlendMode::NORMAL, nullptr,
                         smoothing || antialiasing);
        } else {
            _helperMatrix.translate(-viewMarginX, -viewMarginY);
            buffer->draw(pixels, &_helperMatrix, nullptr, blend.value_or(platform::BlendMode::NORMAL),
                         nullptr, smoothing || antialiasing);
        }
        return;
    }
    VxGraphic* graphic = frame ? frame->parent.get() : nullptr;
    if (!graphic) return;
    // These flags are part of what a batch is matched by, so a plain quad does not join a tinted
    // batch.
    const Bool isColored = transform && VxColorTransformUtil::hasRGBMultipliers(*transform);
    const Bool hasColorOffsets = transform && VxColorTransformUtil::hasRGBAOffsets(*transform);
    startQuadBatch(graphic, isColored, hasColorOffsets, blend, smoothing, shader)
        ->addQuad(frame, matrix, transform);
}

void VxCamera::copyPixels(VxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle* sourceRect,
                          const platform::Point& destPoint, const platform::ColorTransform* transform,
                          const Blend& blend, Bool smoothing, VxGraphicsShader* shader) {
    if (VxG::renderBlit()) {
        if (!buffer) return;
        if (pixels) {
            if (_useBlitMatrix) {
                _helperMatrix.identity();
                _helperMatrix.translate(destPoint.x, destPoint.y);
                _helperMatrix.concat(_blitMatrix);
                buffer->draw(pixels, &_helperMatrix, nullptr, platform::BlendMode::NORMAL, nullptr,
                             smoothing || antialiasing);
            } else {
                _helperPoint.x = destPoint.x - num::toInt(viewMarginX);
                _helperPoint.y = destPoint.y - num::toInt(viewMarginY);
                buffer->copyPixels(pixels, sourceRect ? *sourceRect : pixels->get_rect(), _helperPoint,
                                   nullptr, nullptr, true);
            }
        } else if (frame) {
            frame->paint(buffer, &destPoint, true);
        }
        return;
    }
    VxGraphic* graphic = frame ? frame->parent.get() : nullptr;
    if (!graphic) return;
    _helperMatrix.identity();
    _helperMatrix.translate(destPoint.x + frame->offset->x, destPoint.y + frame->offset->y);
    const Bool isColored = transform && VxColorTransformUtil::hasRGBMultipliers(*transform);
    const Bool hasColorOffsets = transform && VxColorTransformUtil::hasRGBAOffsets(*transform);
    startQuadBatch(graphic, isColored, hasColorOffsets, blend, smoothing, shader)
        ->addQuad(frame, _helperMatrix, transform);
}

void VxCamera::drawTriangles(VxGraphic* graphic, const std::vector<Float>& vertices,
                             const std::vector<Int>& indices, const std::vector<Float>& uvtData,
                             const std::vector<Int>* colors, const Ref<VxPoint>& position, const Blend& blend,
                             Bool repeat, Bool smoothing, const platform::ColorTransform* transform,
                             VxGraphicsShader* shader) {
    if (!graphic) {
        if (position) position->putWeak();
        return;
    }
    if (VxG::renderBlit()) {
        const VxPoint& pos = position ? *position : *get_renderPoint()->set(0, 0);
        std::vector<Float>& drawn = get_drawVertices();
        VxRect& box = *get_renderRect();
        _bounds->set(0, 0, width, height);
        box.set(0, 0, 0, 0);
        drawn.clear();
        // Drops an odd value left at the end, as vertices come in x, y pairs: 7 becomes 6.
        const size_t n = vertices.size() & ~size_t(1);
        for (size_t i = 0; i < n; i += 2) {
            const Float vx = pos.x + vertices[i], vy = pos.y + vertices[i + 1];
            drawn.push_back(vx);
            drawn.push_back(vy);
            // The box starts at the first vertex, otherwise it would stretch to include 0, 0.
            if (i == 0)
                box.set(vx, vy, 0, 0);
            else
                VxDrawTrianglesItem::inflateBounds(box, vx, vy);
        }
        if (position) position->putWeak();
        const Bool overlaps = _bounds->x < box.x + box.width && _bounds->x + _bounds->width > box.x &&
                              _bounds->y < box.y + box.height && _bounds->y + _bounds->height > box.y;
        if (!overlaps || !buffer || !graphic->bitmap) {
            drawn.clear();
            return;
        }
        platform::Graphics& g = *get_trianglesSprite()->get_graphics();
        // The sprite is shared by all cameras and calls, so the last mesh has to be cleared first.
        g.clear();
        g.beginBitmapFill(graphic->bitmap, nullptr, repeat, smoothing);
        g.drawTriangles(drawn, &indices, &uvtData);
        g.endFill();
        if (_useBlitMatrix) {
            _helperMatrix.copyFrom(_blitMatrix);
        } else {
            _helperMatrix.identity();
            _helperMatrix.translate(-viewMarginX, -viewMarginY);
        }
        buffer->draw(get_trianglesSprite(), &_helperMatrix);
        return;
    }
    _bounds->set(0, 0, width, height);
    const Bool isColored =
        (colors && !colors->empty()) || (transform && VxColorTransformUtil::hasRGBMultipliers(*transform));
    const Bool hasColorOffsets = transform && VxColorTransformUtil::hasRGBAOffsets(*transform);
    startTrianglesBatch(graphic, smoothing, isColored, blend, hasColorOffsets, shader)
        ->addTriangles(vertices, indices, uvtData, colors, position, _bounds);
}

void VxCamera::clearDrawStack() {
    Ref<VxDrawQuadsItem> quads = std::move(_headTiles);
    while (quads) {
        // The link is read before reset and then pointed at the free list, so the walk needs its
        // own copy. Each item goes on the front of the list, ready for later batches.
        Ref<VxDrawQuadsItem> rest = quads->nextTyped;
        quads->reset();
        quads->nextTyped = std::move(_storageTilesHead);
        _storageTilesHead = quads;
        quads = std::move(rest);
    }
    Ref<VxDrawTrianglesItem> triangles = std::move(_headTriangles);
    while (triangles) {
        Ref<VxDrawTrianglesItem> rest = triangles->nextTyped;
        triangles->reset();
        triangles->nextTyped = std::move(_storageTrianglesHead);
        _storageTrianglesHead = triangles;
        triangles = std::move(rest);
    }
    // Cleared together, as the plain next links lead through items that are now on the free lists.
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
}

void VxCamera::render() {
    // Follows next, so quads and triangles come out in the order they were queued. The items stay
    // on the stack until clearDrawStack.
    for (VxDrawBaseItem* item = _headOfDrawStack.get(); item; item = item->next) item->render(this);
}

// [SECTION] Blit method

void VxCamera::checkResize() {
    if (!VxG::renderBlit() || !buffer) return;
    if (width != buffer->get_width() || height != buffer->get_height()) {
        // Taken before set_pixels gives the screen a new graphic; the old one is offered for
        // removal at the end, once the screen has let go of it.
        Ref<VxGraphic> old = screen ? screen->get_graphic() : nullptr;
        buffer = makeRef<platform::BitmapData>(width, height, true, 0);
        if (screen) {
            screen->set_pixels(buffer);
            screen->origin->set(0, 0);
        }
        if (_flashBitmap) _flashBitmap->bitmapData = buffer;
        _flashRect.width = width;
        _flashRect.height = height;
        if (_fill) _fill->dispose();
        _fill = makeRef<platform::BitmapData>(width, height, true, 0);
        if (VxG::bitmap && old && old->key) VxG::bitmap->removeIfNoUse(old);
    }
    // Rebuilt even when the size is the same, so the matrix has the current margins and scale.
    updateBlitMatrix();
}

void VxCamera::updateBlitMatrix() {
    // Takes the view's corner to 0, 0 and then scales: at zoom 0.5, initialZoom 1 and width 1280
    // the margin is -640, so x from -640 to 1920 maps to 0 to 1280.
    _blitMatrix.identity();
    _blitMatrix.translate(-viewMarginX, -viewMarginY);
    _blitMatrix.scale(scaleX, scaleY);
    // Only a zoom below the initial one needs it, as the view is then larger than the buffer.
    _useBlitMatrix = scaleX < initialZoom || scaleY < initialZoom;
}

void VxCamera::fill(VxColor fillColor, Bool blendAlpha, Float fxAlpha, platform::Graphics* graphics) {
    if (VxG::renderBlit()) {
        if (!buffer) return;
        // copyPixels with alpha merging lays the colour over the picture; fillRect alone replaces
        // the pixels, alpha included.
        if (blendAlpha && _fill) {
            _fill->fillRect(_flashRect, fillColor.value);
            buffer->copyPixels(_fill, _flashRect, _flashPoint, nullptr, nullptr, true);
        } else {
            buffer->fillRect(_flashRect, fillColor.value);
        }
        return;
    }
    if (fxAlpha == 0) return;
    if (!graphics) {
        if (!canvas) return;
        graphics = canvas->get_graphics().get();
    }
    graphics->beginFill(fillColor.value & 0xFFFFFFu, fxAlpha);
    // One pixel more on each side than the view: with margin 320 and width 1280 it starts at 319
    // and is 642 wide.
    graphics->drawRect(viewMarginX - 1, viewMarginY - 1, width - 2 * viewMarginX + 2,
                       height - 2 * viewMarginY + 2);
    graphics->endFill();
}

void VxCamera::updateCanvas() {
    if (!canvas || !flashSprite) return;
    const Float sx = flashSprite->get_scaleX(), sy = flashSprite->get_scaleY();
    const Float d = sx * width * 0.5, f = sy * height * 0.5;
    // Scale, rotation and skew act about the middle of the view, so it is moved to the origin
    // first and back after. The camera's position comes next and the window scale last, so x and y
    // are in game pixels.
    _canvasMatrix.identity();
    _canvasMatrix.translate(-d, -f);
    _canvasMatrix.scale(scaleX, scaleY);
    if (angle != 0) _canvasMatrix.rotate(angle * std::numbers::pi / 180);
    skewMatrix(_canvasMatrix, skew->x, skew->y);
    _canvasMatrix.translate(d, f);
    _canvasMatrix.translate(x, y);
    _canvasMatrix.scale(sx * scaleModeX(), sy * scaleModeY());
    canvas->set_matrix(_canvasMatrix);
}

VxMatrix& VxCamera::skewMatrix(VxMatrix& m, Float skewX, Float skewY) {
    if (skewX == 0 && skewY == 0) return m;
    // Kept as the game's cameras were tuned: b and c from the unskewed a and d, and tx from
    // the already skewed ty, which is not the product with a skew matrix.
    const Float tanX = std::tan(skewX * std::numbers::pi / 180);
    const Float tanY = std::tan(skewY * std::numbers::pi / 180);
    // At skewX 45 and skewY 0, with a and d 1, b and c 0, tx 10 and ty 20: c becomes 1, ty stays
    // 20 and tx becomes 30.
    m.b = tanY * m.a + m.b;
    m.c = tanX * m.d + m.c;
    m.ty = tanY * m.tx + m.ty;
    m.tx = tanX * m.ty + m.tx;
    return m;
}

platform::DisplayObject* VxCamera::transformObject(platform::DisplayObject* object) {
    if (!object) return object;
    const Float sx = scaleModeX(), sy = scaleModeY();
    // Multiplies the scale the object already has, so a second call on the same object would apply
    // the camera twice.
    object->set_scaleX(object->get_scaleX() * totalScaleX);
    object->set_scaleY(object->get_scaleY() * totalScaleY);
    object->set_x(object->get_x() - scroll->x * totalScaleX);
    object->set_y(object->get_y() - scroll->y * totalScaleY);
    // Zooming is about the middle of the view: at width 1280, zoom 2 over initialZoom 1 shifts the
    // object left by 640 times the window scale.
    object->set_x(object->get_x() - 0.5 * width * (scaleX - initialZoom) * sx);
    object->set_y(object->get_y() - 0.5 * height * (scaleY - initialZoom) * sy);
    return object;
}

const Ref<VxRect>& VxCamera::transformRect(const Ref<VxRect>& rect) {
    // Changes the caller's rectangle in place, and only with renderBlit; otherwise it comes back
    // as given.
    if (VxG::renderBlit() && rect) {
        rect->x -= viewMarginX;
        rect->y -= viewMarginY;
        if (_useBlitMatrix)
            rect->set(rect->x * zoom, rect->y * zoom, rect->width * zoom, rect->height * zoom);
    }
    return rect;
}

const Ref<VxPoint>& VxCamera::transformPoint(const Ref<VxPoint>& point) {
    if (VxG::renderBlit() && point) {
        point->subtract(viewMarginX, viewMarginY);
        if (_useBlitMatrix) point->scale(zoom);
    }
    return point;
}

const Ref<VxPoint>& VxCamera::transformVector(const Ref<VxPoint>& point) {
    // A vector is a distance, so unlike in transformPoint it is scaled but not shifted by the
    // margin.
    if (VxG::renderBlit() && point && _useBlitMatrix) point->scale(zoom);
    return point;
}

void VxCamera::updateFlashOffset() {
    if (!_flashOffset) return;
    // Takes off x and y, which updateFlashSpritePosition adds back, so the sprite ends at the
    // middle of the view: x 50 with width 1280 and scales of 1 gives 590 here and 640 there. The
    // canvas gets x and y from updateCanvas.
    _flashOffset->set(width * 0.5 * scaleModeX() * initialZoom - scaleModeX() * x,
                      height * 0.5 * scaleModeY() * initialZoom - scaleModeY() * y);
}

void VxCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    // updateCanvas puts the angle into the canvas matrix; a rotation left on the sprite would turn
    // the canvas a second time.
    flashSprite->set_rotation(0);
    flashSprite->set_x(scaleModeX() * x + _flashOffset->x);
    flashSprite->set_y(scaleModeY() * y + _flashOffset->y);
}

void VxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect) return;
    // The clipping window uses initialZoom, not zoom, so zooming does not change how much of the
    // game window the camera takes up. It is centred on the flash sprite: 1280 wide starts at
    // -640.
    platform::Rectangle r(0, 0, width * initialZoom * scaleModeX(), height * initialZoom * scaleModeY());
    _scrollRect->scrollRect = r;
    _scrollRect->set_x(-0.5 * r.width);
    _scrollRect->set_y(-0.5 * r.height);
}

void VxCamera::updateInternalSpritePositions() {
    if (_flashBitmap) {
        _flashBitmap->set_x(0);
        _flashBitmap->set_y(0);
    }
    if (!canvas) return;
    // Half of the growth goes to the left and top, so zoom stays centred: 1280 at zoom 2 and
    // initialZoom 1 gives -640 before the window scale.
    canvas->set_x(-0.5 * width * (scaleX - initialZoom) * scaleModeX());
    canvas->set_y(-0.5 * height * (scaleY - initialZoom) * scaleModeY());
    canvas->set_scaleX(totalScaleX);
    canvas->set_scaleY(totalScaleY);
}

void VxCamera::destroy() {
    // Children are taken out of the display tree while both ends still exist; the fields are
    // cleared below.
    if (flashSprite && _scrollRect) flashSprite->removeChild(_scrollRect.get());
    if (_flashBitmap) {
        if (_scrollRect) _scrollRect->removeChild(_flashBitmap.get());
        _flashBitmap = nullptr;
    }
    if (screen) screen = VxDestroyUtil::destroy(std::move(screen));
    buffer = nullptr;
    if (_fill) _fill = VxDestroyUtil::dispose(std::move(_fill));
    if (canvas) {
        if (_scrollRect) _scrollRect->removeChild(canvas.get());
        while (canvas->get_numChildren() > 0) canvas->removeChildAt(0);
        canvas = nullptr;
    }
    // Gives the queued items back to the shared free lists instead of dropping them with the
    // camera.
    if (_headOfDrawStack) clearDrawStack();
    _bounds = nullptr;
    scroll = VxDestroyUtil::put(std::move(scroll));
    targetOffset = VxDestroyUtil::put(std::move(targetOffset));
    deadzone = VxDestroyUtil::put(std::move(deadzone));
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    VxBasic::destroy();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxCamera::staticProperties() {
    // Names such as width and zoom are written through their setters, so margins and display
    // objects follow. minScrollX and the other scroll limits are plain fields, and a write to them
    // does not clamp the scroll by itself.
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
            .readOnlyField("scaleX", &VxCamera::scaleX)
            .readOnlyField("scaleY", &VxCamera::scaleY)
            .readOnlyField("totalScaleX", &VxCamera::totalScaleX)
            .readOnlyField("totalScaleY", &VxCamera::totalScaleY)
            .readOnlyField("viewMarginX", &VxCamera::viewMarginX)
            .readOnlyField("viewMarginY", &VxCamera::viewMarginY)
            .readOnly("viewMarginLeft", &VxCamera::get_viewMarginLeft)
            .readOnly("viewMarginTop", &VxCamera::get_viewMarginTop)
            .readOnly("viewMarginRight", &VxCamera::get_viewMarginRight)
            .readOnly("viewMarginBottom", &VxCamera::get_viewMarginBottom)
            .readOnly("viewWidth", &VxCamera::get_viewWidth)
            .readOnly("viewHeight", &VxCamera::get_viewHeight)
            .readOnly("viewX", &VxCamera::get_viewX)
            .readOnly("viewY", &VxCamera::get_viewY)
            .readOnly("viewLeft", &VxCamera::get_viewLeft)
            .readOnly("viewTop", &VxCamera::get_viewTop)
            .readOnly("viewRight", &VxCamera::get_viewRight)
            .readOnly("viewBottom", &VxCamera::get_viewBottom)
            .prop("viewOffsetX", &VxCamera::get_viewOffsetX, &VxCamera::set_viewOffsetX)
            .prop("viewOffsetY", &VxCamera::get_viewOffsetY, &VxCamera::set_viewOffsetY)
            .readOnly("viewOffsetWidth", &VxCamera::get_viewOffsetWidth)
            .readOnly("viewOffsetHeight", &VxCamera::get_viewOffsetHeight)
            .object<VxPoint>("scroll", &VxCamera::scroll)
            .object<VxPoint>("scrollOffset", &VxCamera::scrollOffset)
            .field("pauseScrolling", &VxCamera::pauseScrolling)
            .field("minScrollX", &VxCamera::minScrollX)
            .field("maxScrollX", &VxCamera::maxScrollX)
            .field("minScrollY", &VxCamera::minScrollY)
            .field("maxScrollY", &VxCamera::maxScrollY)
            .object<VxObject>("target", &VxCamera::target,
                              [](VxCamera& c, VxObject* o) { c.target = Ref<VxObject>(o); })
            .prop(
                "style",
                [](VxCamera& c) -> std::optional<Int> {
                    return c.style ? std::optional<Int>(static_cast<Int>(*c.style)) : std::nullopt;
                },
                [](VxCamera& c, std::optional<Int> v) {
                    // Rejects numbers outside the styles before the cast. NO_DEAD_ZONE has to stay
                    // the highest value of the enum for this test to hold.
                    if (v && (*v < 0 || *v > static_cast<Int>(VxCameraFollowStyle::NO_DEAD_ZONE)))
                        throw Error("Property \"style\" of vexel.VxCamera takes a follow style, not " +
                                    num::toString(*v));
                    c.style = v ? std::optional(static_cast<VxCameraFollowStyle>(*v)) : std::nullopt;
                })
            .object<VxPoint>("targetOffset", &VxCamera::targetOffset)
            .prop("followLerp", &VxCamera::followLerp, &VxCamera::set_followLerp)
            .object<VxPoint>("followLead", &VxCamera::followLead)
            .object<VxRect>("deadzone", &VxCamera::deadzone)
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
            .object<VxPoint>("skew", &VxCamera::skew)
            .field("filtersEnabled", &VxCamera::filtersEnabled);
        return reg;
    }();
    return r;
}

}  // namespace vexel
