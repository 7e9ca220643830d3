/*
 * Draws vector shapes into sprite bitmaps, masks and fills those bitmaps, keeps objects inside an
 * area, lines them up, and fades or flickers them. A shape call runs beginDraw, sends path
 * commands to the canvas from flashGfx, then calls endDraw, which passes the result to
 * updateSpriteGraphic to be rendered onto the sprite's pixels. That canvas is one static object
 * shared by all shapes, so one sequence has to end before the next begins. cameraBound and
 * cameraWrap share onCameraView, which does the conversion between screen and world positions. The
 * fades meet in fadeTo, whose tween sets the sprite's alpha step by step.
 */
#include "vexel/util/VxSpriteUtil.h"

#include <algorithm>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/system/VxAssets.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"

namespace vexel {

using platform::BitmapData;

namespace {

// Scales the alpha byte to the 0 to 1 range that the canvas takes, so 0x80 becomes 128 / 255,
// about 0.5.
Float alphaOf(VxColor color) { return color.get_alpha() / 255.0; }

}  // namespace

platform::Sprite& VxSpriteUtil::flashGfxSprite() {
    // Never destroyed: the debugger may still draw with it while the process ends.
    static Ref<platform::Sprite>* sprite = new Ref<platform::Sprite>(makeRef<platform::Sprite>());
    return **sprite;
}

platform::Graphics& VxSpriteUtil::flashGfx() { return *flashGfxSprite().get_graphics(); }

// [SECTION] Drawing

VxSprite* VxSpriteUtil::drawLine(VxSprite* sprite, Float startX, Float startY, Float endX, Float endY,
                                 LineStyle* lineStyle, DrawStyle* drawStyle) {
    // Stands in when the caller gives no style. It has to live until beginDraw has read it,
    // because style is a reference to it.
    LineStyle fallback;
    LineStyle& style = getDefaultLineStyle(lineStyle ? *lineStyle : fallback);
    // A line encloses no area, so the fill colour is 0 and beginDraw starts no fill.
    beginDraw(0u, &style);
    flashGfx().moveTo(startX, startY);
    flashGfx().lineTo(endX, endY);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawCurve(VxSprite* sprite, Float startX, Float startY, Float controlX,
                                  Float controlY, Float anchorX, Float anchorY, VxColor fillColor,
                                  LineStyle* lineStyle, DrawStyle* drawStyle) {
    LineStyle fallback;
    LineStyle& style = getDefaultLineStyle(lineStyle ? *lineStyle : fallback);
    // Here the caller's fill colour is passed on. The default of 0 leaves just the stroked curve.
    beginDraw(fillColor, &style);
    flashGfx().moveTo(startX, startY);
    flashGfx().curveTo(controlX, controlY, anchorX, anchorY);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawRect(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                 VxColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRect(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawRoundRect(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                      Float ellipseWidth, Float ellipseHeight, VxColor fillColor,
                                      LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawRoundRectComplex(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                             Float topLeftRadius, Float topRightRadius,
                                             Float bottomLeftRadius, Float bottomRightRadius,
                                             VxColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRoundRectComplex(x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius,
                                    bottomRightRadius);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawCircle(VxSprite* sprite, Float x, Float y, Float radius, VxColor fillColor,
                                   LineStyle* lineStyle, DrawStyle* drawStyle) {
    // The value -1 is a marker, tested separately for each axis, so a circle can be centred on x
    // and still have a chosen y. Without a sprite there is nothing to centre on and -1 stays an
    // ordinary coordinate.
    if (sprite && (x == -1 || y == -1)) {
        Ref<VxPoint> midpoint = sprite->getGraphicMidpoint();
        // The midpoint is in the same space as the sprite's position, while shapes use bitmap
        // pixels, so the position is taken off: midpoint 116 for a sprite at 100 gives 16.
        if (x == -1) x = midpoint->x - sprite->x;
        if (y == -1) y = midpoint->y - sprite->y;
        // Goes back to the pool once both axes have been read; midpoint must not be used after
        // this.
        midpoint->put();
    }
    // Half the smaller side keeps the circle inside the frame: a 32 by 20 frame gives radius 10.
    // The default of -1 ends up here, and so does a radius such as 0.5.
    if (sprite && radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) / 2.0;
    beginDraw(fillColor, lineStyle);
    flashGfx().drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawEllipse(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                    VxColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawEllipse(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawTriangle(VxSprite* sprite, Float x, Float y, Float height, VxColor fillColor,
                                     LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    platform::Graphics& g = flashGfx();
    // The height is also the length of the base, with the tip centred above it. For x 0, y 0 and
    // height 10 the path runs (5, 0), (10, 10), (0, 10) and back to (5, 0).
    g.moveTo(x + height / 2, y);
    g.lineTo(x + height, y + height);
    g.lineTo(x, y + height);
    // Returns to the tip explicitly, because a stroke follows just the lines drawn and would
    // otherwise leave the left side open.
    g.lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::drawPolygon(VxSprite* sprite, const std::vector<Ref<VxPoint>>& vertices,
                                    VxColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    // Leaves before beginDraw, since the first vertex is read unconditionally below. The canvas
    // and the sprite's dirty flag stay as they were.
    if (vertices.empty()) return sprite;
    beginDraw(fillColor, lineStyle);
    platform::Graphics& g = flashGfx();
    g.moveTo(vertices[0]->x, vertices[0]->y);
    // A single vertex draws no line at all. To get a closed outline the caller repeats the first
    // vertex at the end. The vertices must not be null, as each one is dereferenced.
    for (size_t i = 1; i < vertices.size(); ++i) g.lineTo(vertices[i]->x, vertices[i]->y);
    return endDraw(sprite, drawStyle);
}

// [SECTION] Canvas control

void VxSpriteUtil::beginDraw(VxColor fillColor, LineStyle* lineStyle) {
    platform::Graphics& g = flashGfx();
    // The canvas still holds the previous shape, which would be rendered again onto this sprite if
    // it were not cleared.
    g.clear();
    if (lineStyle) setLineStyle(lineStyle);
    // The whole value is tested, not the alpha: 0x00FF0000 does start a fill, with alpha 0. Colour
    // and alpha go to the canvas separately, so 0x80FF0000 is passed as 0xFF0000 and about 0.5.
    if (fillColor.value != 0) g.beginFill(fillColor.value & 0xFFFFFFu, alphaOf(fillColor));
}

VxSprite* VxSpriteUtil::endDraw(VxSprite* sprite, DrawStyle* drawStyle) {
    // The fill has to be finished before the canvas is rendered in the next step.
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

VxSprite* VxSpriteUtil::updateSpriteGraphic(VxSprite* sprite, DrawStyle* drawStyle) {
    DrawStyle fallback;
    DrawStyle& style = drawStyle ? *drawStyle : fallback;
    // Writes the default into the caller's record, so that the dereference in the draw call below
    // has a value. This happens even when the sprite is null.
    if (!style.smoothing) style.smoothing = false;
    if (!sprite) return sprite;
    // The optional parts of the style are passed as pointers into the record, or as null when
    // absent, so the record has to outlive the draw call.
    if (Ref<BitmapData> pixels = sprite->get_pixels())
        pixels->draw(&flashGfxSprite(), style.matrix ? &*style.matrix : nullptr,
                     style.colorTransform ? &*style.colorTransform : nullptr,
                     style.blendMode.value_or(platform::BlendMode::NORMAL),
                     style.clipRect ? &*style.clipRect : nullptr, *style.smoothing);
    // Set even when there were no pixels to draw on.
    sprite->dirty = true;
    return sprite;
}

void VxSpriteUtil::setLineStyle(LineStyle* lineStyle) {
    if (!lineStyle) return;
    LineStyle& s = *lineStyle;
    // These three defaults are stored in the caller's record and stay there for its next use,
    // whereas the colour and the modes are defaulted for this call alone.
    if (!s.thickness) s.thickness = 1;
    if (!s.pixelHinting) s.pixelHinting = false;
    if (!s.miterLimit) s.miterLimit = 3;
    // Opaque black applies to shapes such as drawRect that pass the style on unchanged. drawLine
    // and drawCurve have already put white in through getDefaultLineStyle, so they do not reach
    // this default.
    const VxColor color = s.color.value_or(VxColor(0xFF000000u));
    // Modes left open take the canvas's own defaults.
    const platform::gfx::LineStyle defaults;
    flashGfx().lineStyle(*s.thickness, color.value & 0xFFFFFFu, alphaOf(color), *s.pixelHinting,
                         s.scaleMode.value_or(defaults.scaleMode), s.capsStyle.value_or(defaults.caps),
                         s.jointStyle.value_or(defaults.joints), *s.miterLimit);
}

LineStyle VxSpriteUtil::getDefaultLineStyle() {
    LineStyle style;
    // Returning the local is fine here, since this overload returns by value and the record is
    // copied out.
    return getDefaultLineStyle(style);
}

// Fills in the given record and returns a reference to that same record, not a copy. Just
// thickness and colour are handled; setLineStyle supplies the rest when the stroke is set.
LineStyle& VxSpriteUtil::getDefaultLineStyle(LineStyle& lineStyle) {
    if (!lineStyle.thickness) lineStyle.thickness = 1;
    if (!lineStyle.color) lineStyle.color = VxColor(0xFFFFFFFFu);
    return lineStyle;
}

// [SECTION] Bitmap operations

VxSprite* VxSpriteUtil::alphaMask(VxSprite* output, const VxGraphicAsset& source,
                                  const VxGraphicAsset& mask) {
    Ref<BitmapData> data = VxAssets::resolveBitmapData(source);
    Ref<BitmapData> maskData = VxAssets::resolveBitmapData(mask);
    // Everything is checked before output is touched. The null result tells the caller that
    // nothing was done, unlike alphaMaskVxSprite, which returns output in that case.
    if (!data || !maskData || !output) return nullptr;
    // Works on a copy, so the bitmap the source resolved to keeps its own alpha.
    Ref<BitmapData> masked = data->clone();
    // The mask's alpha replaces the source's and is not multiplied with it: a source alpha of 128
    // under a mask alpha of 255 becomes 255.
    masked->copyChannel(maskData, platform::Rectangle(0, 0, masked->get_width(), masked->get_height()),
                        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA,
                        platform::BitmapDataChannel::ALPHA);
    output->set_pixels(masked);
    return output;
}

VxSprite* VxSpriteUtil::alphaMaskVxSprite(VxSprite* sprite, VxSprite* mask, VxSprite* output) {
    if (!sprite || !mask || !output) return output;
    // Runs before either set of pixels is fetched, so the frame has been redrawn even if the
    // function then returns early for lack of pixels.
    sprite->drawFrame(true);
    Ref<BitmapData> pixels = sprite->get_pixels();
    Ref<BitmapData> maskPixels = mask->get_pixels();
    if (!pixels || !maskPixels) return output;
    // The copy keeps the sprite's own bitmap unmasked until set_pixels, which matters when output
    // is another sprite.
    Ref<BitmapData> masked = pixels->clone();
    // The rectangle starts at the bitmap's corner and has the sprite's width and height, not the
    // bitmap's. With a 16 by 16 hit box on a 32 by 32 bitmap, just the top left quarter takes the
    // mask's alpha.
    masked->copyChannel(maskPixels, platform::Rectangle(0, 0, sprite->get_width(), sprite->get_height()),
                        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA,
                        platform::BitmapDataChannel::ALPHA);
    output->set_pixels(masked);
    return output;
}

VxSprite* VxSpriteUtil::fill(VxSprite* sprite, VxColor fillColor) {
    if (!sprite) return sprite;
    Ref<BitmapData> pixels = sprite->get_pixels();
    if (!pixels) return sprite;
    // The alpha byte is written as well, so a colour of 0 makes the bitmap transparent. This
    // differs from beginDraw, where 0 means that no fill is made.
    pixels->fillRect(pixels->get_rect(), fillColor.value);
    // When the pixels are the frame's own bitmap, the fill has already changed the frame and no
    // refresh is requested.
    if (pixels != sprite->framePixels) sprite->dirty = true;
    return sprite;
}

// [SECTION] Placement

VxSprite* VxSpriteUtil::screenWrap(VxSprite* sprite, Bool left, Bool right, Bool top, Bool bottom) {
    if (!sprite) return sprite;
    // The two sides use different thresholds: the left one wraps when the frame's centre reaches
    // 0, the right one when the sprite's left edge reaches the game width. A frame 32 wide wraps
    // at x -16 or less, and is then placed at the game width.
    if (left && sprite->x + sprite->frameWidth / 2.0 <= 0)
        sprite->set_x(VxG::width);
    else if (right && sprite->x >= VxG::width)
        sprite->set_x(0);
    // The same rule for the vertical axis, tested independently, so a sprite leaving through a
    // corner can wrap on both axes in one call.
    if (top && sprite->y + sprite->frameHeight / 2.0 <= 0)
        sprite->set_y(VxG::height);
    else if (bottom && sprite->y >= VxG::height)
        sprite->set_y(0);
    return sprite;
}

VxSprite* VxSpriteUtil::bound(VxSprite* sprite, Float minX, Float maxX, Float minY, Float maxY) {
    if (!sprite) return sprite;
    if (maxX <= 0) maxX = VxG::width;
    if (maxY <= 0) maxY = VxG::height;
    // Turns the limit for the frame's far edge into one for the sprite's position: a maximum of
    // 640 with a frame 32 wide lets x go up to 608.
    maxX -= sprite->frameWidth;
    maxY -= sprite->frameHeight;
    // The minimum is applied first and the maximum second, which decides what happens when the
    // frame does not fit. With a range of 0 to 20 and a frame 32 wide, maxX is -12 and x ends at
    // -12.
    Float x = sprite->x < minX ? minX : sprite->x;
    if (x > maxX) x = maxX;
    Float y = sprite->y < minY ? minY : sprite->y;
    if (y > maxY) y = maxY;
    sprite->set_x(x);
    sprite->set_y(y);
    return sprite;
}

namespace {

// The set-up of cameraBound and cameraWrap: move(bounds, view, offset, scroll x, scroll y)
// gets the sprite's screen bounds and the camera's view (pooled, returned afterwards) and
// the offset that turns a screen edge back into a position.
template <class Move>
VxSprite* onCameraView(VxSprite* sprite, VxCamera* camera, Move&& move) {
    if (!sprite) return sprite;
    Ref<VxCamera> fallback;
    // The fallback reference holds the default camera for the whole call, while camera is just a
    // plain pointer to it.
    if (!camera) camera = (fallback = VxG::get_camera()).get();
    if (!camera) return sprite;
    Ref<VxRect> bounds = sprite->getScreenBounds(nullptr, camera);
    Ref<VxRect> view = camera->getViewMarginRect();
    const Float sx = camera->scroll->x, sy = camera->scroll->y;
    // Adding a wanted screen edge, the scroll and this offset gives the new position. For a sprite
    // at 90 with its bounds at -10 and scroll 100, the offset is 90 + 10 - 100 = 0; moving the
    // bounds to screen 0 then sets x to 0 + 100 + 0 = 100, a shift of 10.
    Ref<VxPoint> offset = VxPoint::get(sprite->x - bounds->x - sx, sprite->y - bounds->y - sy);
    // The rectangles and the offset go back to the pool right after this, so move must not keep
    // references to them.
    move(*bounds, *view, *offset, sx, sy);
    bounds->put();
    view->put();
    offset->put();
    return sprite;
}

}  // namespace

VxSprite* VxSpriteUtil::cameraBound(VxSprite* sprite, VxCamera* camera, VxDirectionFlags edges) {
    return onCameraView(sprite, camera, [&](VxRect& bounds, VxRect& view, VxPoint& off, Float sx, Float sy) {
        // Left is tested before right, so a sprite wider than the view that sticks out on both
        // sides is lined up with the left edge. On the right, a view ending at 640 and bounds from
        // 620 to 660 move the sprite left by 20.
        if (edges.has(VxDirectionFlags::LEFT) && view.x > bounds.x)
            sprite->set_x(view.x + sx + off.x);
        else if (edges.has(VxDirectionFlags::RIGHT) && bounds.get_right() > view.get_right())
            sprite->set_x(view.get_right() + sx + off.x - bounds.width);
        // The vertical axis follows the same pattern, with the top edge taking precedence over the
        // bottom.
        if (edges.has(VxDirectionFlags::UP) && view.y > bounds.y)
            sprite->set_y(view.y + sy + off.y);
        else if (edges.has(VxDirectionFlags::DOWN) && bounds.get_bottom() > view.get_bottom())
            sprite->set_y(view.get_bottom() + sy + off.y - bounds.height);
    });
}

VxSprite* VxSpriteUtil::cameraWrap(VxSprite* sprite, VxCamera* camera, VxDirectionFlags edges) {
    return onCameraView(sprite, camera, [&](VxRect& bounds, VxRect& view, VxPoint& off, Float sx, Float sy) {
        // The bounds must be wholly outside, and they land just touching the opposite edge. With a
        // view of 0 to 640, bounds 20 wide at -25 move to 640. The strict comparisons matter: 640
        // is not beyond 640, so the next call does not send the sprite straight back.
        if (edges.has(VxDirectionFlags::LEFT) && view.x > bounds.get_right())
            sprite->set_x(view.get_right() + sx + off.x);
        else if (edges.has(VxDirectionFlags::RIGHT) && bounds.x > view.get_right())
            sprite->set_x(view.x + sx + off.x - bounds.width);
        // Works like the horizontal case: a sprite gone above lands just below the view, and one
        // gone below lands just above it.
        if (edges.has(VxDirectionFlags::UP) && view.y > bounds.get_bottom())
            sprite->set_y(view.get_bottom() + sy + off.y);
        else if (edges.has(VxDirectionFlags::DOWN) && bounds.y > view.get_bottom())
            sprite->set_y(view.y + sy + off.y - bounds.height);
    });
}

void VxSpriteUtil::space(const std::vector<VxObject*>& objects, Float startX, Float startY,
                         std::optional<Float> horizontalSpacing, std::optional<Float> verticalSpacing,
                         Bool spaceFromBounds, const PositionCallback& position) {
    // The first object anchors the row, so if it is null nothing is placed, even when later
    // entries are valid.
    if (objects.empty() || !objects[0]) return;
    Float runningX = 0, runningY = 0, prevWidth = 0, prevHeight = 0;
    VxObject* first = objects[0];
    if (horizontalSpacing) {
        runningX = startX;
        if (spaceFromBounds) prevWidth = first->get_width();
    } else {
        // Without a spacing on this axis the first object is placed at its own coordinate, and the
        // start value is ignored.
        runningX = first->x;
    }
    if (verticalSpacing) {
        runningY = startY;
        if (spaceFromBounds) prevHeight = first->get_height();
    } else {
        runningY = first->y;
    }
    auto place = [&](VxObject* object, Float x, Float y) {
        if (position) {
            position(object, x, y);
        } else {
            object->set_x(x);
            object->set_y(y);
        }
    };
    place(first, runningX, runningY);
    const size_t count = objects.size();
    for (size_t i = 1; i < count; ++i) {
        VxObject* object = objects[i];
        // A null entry is skipped without advancing the running position, so it leaves no gap.
        if (!object) continue;
        Float curX = object->x, curY = object->y;
        // With start 10, spacing 5 and widths 20, 30 and 40, the objects go to 10, 15 and 20, or
        // with spaceFromBounds to 10, 35 and 70. The previous width stays 0 when bounds are not
        // used.
        if (horizontalSpacing) curX = runningX = runningX + prevWidth + *horizontalSpacing;
        if (verticalSpacing) curY = runningY = runningY + prevHeight + *verticalSpacing;
        place(object, curX, curY);
        // Sizes are read after placing, so a position callback that resizes an object affects
        // where the next one goes. The first object's size was read before it was placed.
        if (spaceFromBounds) {
            prevWidth = object->get_width();
            prevHeight = object->get_height();
        }
    }
}

// [SECTION] Effects

VxSprite* VxSpriteUtil::fadeTo(VxSprite* sprite, Float to, Float duration,
                               std::function<void(VxTween*)> onComplete) {
    if (!sprite) return sprite;
    VxTweenOptions options;
    options.onComplete = std::move(onComplete);
    // The tween does not keep the sprite alive.
    VxTween::num(sprite->alpha, to, duration, &options, [target = WeakRef<VxSprite>(sprite)](Float value) {
        // The tween may outlive the sprite; once the sprite is gone, a step does nothing.
        if (VxSprite* s = target.get()) alphaTween(s, value);
    });
    return sprite;
}

VxSprite* VxSpriteUtil::fadeIn(VxSprite* sprite, Float duration, std::optional<Bool> resetAlpha,
                               std::function<void(VxTween*)> onComplete) {
    // The reset has to come before fadeTo, which takes the sprite's current alpha as the start
    // value. Without it a sprite at 0.3 fades from 0.3 to 1 over the full duration. For a null
    // sprite no tween is made and onComplete is dropped.
    if (sprite && resetAlpha.value_or(false)) sprite->set_alpha(0);
    return fadeTo(sprite, 1, duration, std::move(onComplete));
}

VxSprite* VxSpriteUtil::fadeOut(VxSprite* sprite, Float duration, std::function<void(VxTween*)> onComplete) {
    return fadeTo(sprite, 0, duration, std::move(onComplete));
}

// The single step of the fades, ignoring a null sprite.
void VxSpriteUtil::alphaTween(VxSprite* sprite, Float value) {
    if (sprite) sprite->set_alpha(value);
}

VxFlicker* VxSpriteUtil::flicker(VxObject* object, Float duration, Float interval, Bool endVisibility,
                                 Bool forceRestart, std::function<void(VxFlicker*)> completionCallback,
                                 std::function<void(VxFlicker*)> progressCallback) {
    return VxFlicker::flicker(object, duration, interval, endVisibility, forceRestart,
                              std::move(completionCallback), std::move(progressCallback));
}

Bool VxSpriteUtil::isFlickering(VxObject* object) { return VxFlicker::isFlickering(object); }

VxObject* VxSpriteUtil::stopFlickering(VxObject* object) {
    // The object is returned whether or not it was flickering, so calls can be chained.
    VxFlicker::stopFlickering(object);
    return object;
}

}  // namespace vexel
