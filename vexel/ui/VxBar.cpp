/*
 * Shows a value between a minimum and a maximum as a filled image over an empty one. set_value
 * clamps a value, given directly or read from a parent in update, runs the callbacks at either end
 * and has layOutFill turn it into whole steps and rectangles. When blitting, these are copied over
 * the empty image in the sprite's pixels; in tile rendering they clip frames that draw puts over
 * the empty one. A cached band of values lets set_value skip the layout, so changes of range,
 * direction, size or images must empty it or lay out again.
 */
#include "vexel/ui/VxBar.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/Dynamic.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxUnturnedDraw.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/FrameAngle.h"
#include "vexel/graphics/frames/FrameKind.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

namespace {

// Part of the cache keys below, so that bars with equal colours find the same graphic.
String colorKey(VxColor c) { return c.toHexString(true, true); }

// The graphic of a collection, counted as used while the bar shows it.
void useGraphicOf(const Ref<VxImageFrame>& frames, Int delta) {
    if (!frames) return;
    // The collection holds its graphic weakly; when the graphic is already gone there is no count
    // to change.
    if (Ref<VxGraphic> g = frames->parent.lock()) g->set_useCount(g->get_useCount() + delta);
}

}  // namespace

// [SECTION] Construction

VxBar::VxBar(Float x_, Float y_, std::optional<VxBarFillDirection> direction, Int width_, Int height_,
             Parent parentRef, String variable, Float min, Float max, Bool showBorder)
    : VxSprite(x_, y_) {
    // The size comes first: the graphic, the images and pxPerPercent are all made from it.
    barWidth = width_;
    barHeight = height_;
    _filledBarPoint.setTo(0, 0);
    _filledBarRect.setTo(0, 0, 0, 0);
    // Blitting needs a bitmap of the bar's own, as the empty and filled images are copied into it.
    // Tile rendering needs only the two rectangles that remember the last clips.
    if (VxG::renderBlit()) {
        _zeroOffset.setTo(0, 0);
        _emptyBarRect.setTo(0, 0, 0, 0);
        makeGraphic(barWidth, barHeight, 0x00000000u, true);
    } else {
        _filledVxRect = VxRect::get(0, 0, 0, 0);
        _filledVxRect2 = VxRect::get(0, 0, 0, 0);
    }
    // A parent without a target is dropped together with its variable name, so update does not try
    // to read it.
    if (parentRef.target) {
        _parent = std::move(parentRef);
        _parentVariable = std::move(variable);
    }
    // Set before the images and the range, because the layout and applyRange both read
    // _fillHorizontal to choose between width and height.
    set_fillDirection(direction.value_or(VxBarFillDirection::LEFT_TO_RIGHT));
    createFilledBar(VxColor(0xFF005100u), VxColor(0xFF00F400u), showBorder, VxColor(0xFFFFFFFFu));
    // No callback is set yet (and no handle holds the bar): the value is placed without them.
    applyRange(min, max);
    // Brings the starting value inside the range just set, so that the fraction laid out below
    // lies between 0 and 1.
    _value = clampValue(_value);
    updateEmptyBar();
    updateFilledBar();
}

VxBar::~VxBar() {
    // After destroy the collection is null and this does nothing, so the graphic is not counted
    // down twice.
    useGraphicOf(_frontFrames, -1);
    _filledVxRect = VxDestroyUtil::put(std::move(_filledVxRect));
    _filledVxRect2 = VxDestroyUtil::put(std::move(_filledVxRect2));
    positionOffset = VxDestroyUtil::put(std::move(positionOffset));
}

// [SECTION] Range and value

void VxBar::setRange(Float min, Float max) {
    applyRange(min, max);
    // clampValue lets NaN through, since both of its comparisons are false, so NaN is replaced by
    // the minimum. Going through set_value means that a new range which puts the value on an end
    // also runs the callbacks.
    set_value(std::isnan(_value) ? _min : _value);
}

void VxBar::applyRange(Float min, Float max) {
    // Written as a negation so that a NaN bound is refused as well as equal or reversed bounds.
    if (!(min < max)) throw Error("VxBar: max cannot be less than or equal to min");
    _range = max - min;
    _min = min;
    _max = max;
    // The amount of value in one percent: a range of 50 with _maxPercent at 100 gives 0.5.
    _pct = _range / _maxPercent;
    _rangePerDivision = _range / _numDivisions;
    // The band is measured in value above the old minimum and means nothing in the new range.
    // Emptied, it matches no value, so the next set_value does a layout.
    _bandLo = _bandHi = 0;
    pxPerPercent = static_cast<Float>(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
}

// The upper bound is tested first; NaN fails both tests and is returned unchanged.
Float VxBar::clampValue(Float v) const { return v > _max ? _max : (v < _min ? _min : v); }

// Returns the argument, not the clamped value that is stored: with a range of 0 to 100,
// set_value(120) stores 100 and returns 120.
Float VxBar::set_value(Float newValue) {
    _value = clampValue(newValue);
    // Within the band of the fill laid out last and off both ends, only the value changes.
    const Float d = _value - _min;
    // The maximum is excluded by name so that its callback still runs; the minimum needs no test,
    // because a band kept by keepFillBand starts above 0 and an empty one holds nothing. The size
    // is compared because barWidth and barHeight can be written directly.
    if (d >= _bandLo && d < _bandHi && _value != _max && barWidth == _fillWidth && barHeight == _fillHeight)
        return newValue;
    // A callback may drop the last handle on the bar; only a value at an end runs them.
    const Ref<VxBar> self(_value == _min || _value == _max ? this : nullptr);
    // Each of the three tests reads _value afresh. An empty callback that refills the bar through
    // set_value therefore also keeps it from being killed, and the layout below uses the newer
    // value.
    if (_value == _min && emptyCallback) emptyCallback();
    if (_value == _max && filledCallback) filledCallback();
    if (_value == _min && killOnEmpty) kill();
    // Comes before the fill: when blitting, copying the empty image wipes the fill drawn for the
    // previous value, which a smaller fill would otherwise leave visible.
    updateEmptyBar();
    layOutFill(true);
    return newValue;
}

// The percent of the last layout, rounded down to a whole number, not one computed from the value
// on each call.
Float VxBar::get_percent() const { return _percent; }

Float VxBar::set_percent(Float newPct) {
    // A percent outside the limits, or NaN, is ignored rather than clamped. With a range of 10 to
    // 60 and _maxPercent at 100, _pct is 0.5 and 20 percent sets the value 10 + 20 * 0.5 = 20.
    if (newPct >= 0 && newPct <= _maxPercent) set_value(_min + newPct * _pct);
    return newPct;
}

Int VxBar::set_numDivisions(Int value) {
    // Zero or a negative count would break the division below and the step length in layOutFill,
    // so it falls back to 100. The caller still gets back the number it passed.
    _numDivisions = value > 0 ? value : 100;
    _rangePerDivision = _range / _numDivisions;
    // A full layout, since the old step length and band belong to the old count.
    updateFilledBar();
    return value;
}

VxBarFillDirection VxBar::set_fillDirection(VxBarFillDirection direction) {
    _fillDirection = direction;
    _fillHorizontal = VxBarFillDirectionNames::isHorizontal(direction);
    // Only marks the layout as out of date and draws nothing. With the band empty, the next
    // set_value lays out the fill even when the value is the same.
    _fillKnown = false;
    _bandLo = _bandHi = 0;
    return _fillDirection;
}

// [SECTION] Parent

std::optional<Float> VxBar::readNumber(const VxProperty* property, void* self) {
    // Gives no value, rather than 0, for a missing property, object or getter and for a result
    // that is not a number, so callers can tell an absent value from a real 0.
    if (!property || !self || !property->read) return std::nullopt;
    const Dynamic v = property->get(self);
    if (!v.is_number()) return std::nullopt;
    return platform::dynamicToFloat(v);
}

void VxBar::lookUpParent() {
    const VxPropertyTarget t = _parent.get();
    // Once the parent is gone the cached pointers must go too, as they lead into it.
    if (!t) {
        _parentLookedUp = nullptr;
        _parentValueProperty = _parentXProperty = _parentYProperty = nullptr;
        return;
    }
    // The search by name is done once per parent object; update then reads through the cached
    // properties. Anything that changes the variable name for the same object has to clear
    // _parentLookedUp, as setParent does.
    if (t.self == _parentLookedUp) return;
    auto find = [&t](std::string_view name, const VxProperty*& property, void*& self) {
        const VxPropertyRegistry::Found f = t.registry->find(t.self, name);
        // Objects and lists cannot be read as a number and are treated as not found.
        const bool value = f.property && f.property->type != VxPropertyType::OBJECT &&
                           f.property->type != VxPropertyType::LIST;
        property = value ? f.property : nullptr;
        // The pointer found with the property is kept beside it, because that one, not the
        // parent's own, is what the property has to be read with.
        self = value ? f.self : nullptr;
    };
    find(_parentVariable, _parentValueProperty, _parentValueSelf);
    find("x", _parentXProperty, _parentXSelf);
    find("y", _parentYProperty, _parentYSelf);
    _parentLookedUp = t.self;
}

std::optional<Float> VxBar::readParentVariable() {
    lookUpParent();
    return readNumber(_parentValueProperty, _parentValueSelf);
}

void VxBar::setParent(Parent parentRef, const String& variable, Bool track, Int offsetX, Int offsetY) {
    _parent = std::move(parentRef);
    _parentVariable = variable;
    // Forces a new search even when the parent is the same object, as the variable may be another
    // one.
    _parentLookedUp = nullptr;
    if (track) trackParent(offsetX, offsetY);
    // Done last, since it can run the callbacks, which should find the parent and the tracking
    // already set up.
    updateValueFromParent();
}

void VxBar::trackParent(Int offsetX, Int offsetY) {
    // From now on update moves the bar to the parent's position plus the offset.
    fixedPosition = false;
    // The old offset goes back to its pool before another is taken, so repeated calls do not lose
    // points.
    positionOffset = VxDestroyUtil::put(std::move(positionOffset));
    positionOffset = VxPoint::get(offsetX, offsetY);
    const VxPropertyTarget t = _parent.get();
    if (!t || !scrollFactor) return;
    // The parent is known only by its property names, so its scroll factor is found as an object
    // property and x and y are looked up inside it. If any of these is missing, the bar keeps its
    // own factor. The values are copied once; later changes in the parent are not followed.
    const VxPropertyRegistry::Found f = t.registry->find(t.self, "scrollFactor");
    if (!f.property || f.property->type != VxPropertyType::OBJECT || !f.property->getObject) return;
    const VxPropertyTarget point = f.property->getObject(f.self);
    if (!point) return;
    const VxPropertyRegistry::Found fx = point.registry->find(point.self, "x");
    const VxPropertyRegistry::Found fy = point.registry->find(point.self, "y");
    if (std::optional<Float> sx = readNumber(fx.property, fx.self)) scrollFactor->set_x(*sx);
    if (std::optional<Float> sy = readNumber(fy.property, fy.self)) scrollFactor->set_y(*sy);
}

void VxBar::stopTrackingParent(Int posX, Int posY) {
    // Ends only the following of the position; update still reads the parent's variable.
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
}

// A variable that cannot be read counts as 0 and is then clamped, so in a range of 10 to 20 the
// bar goes to 10 and the empty callback runs.
void VxBar::updateValueFromParent() { set_value(readParentVariable().value_or(0)); }

void VxBar::setCallbacks(Callback onEmpty, Callback onFilled, Bool killOnEmpty_) {
    // An empty callback leaves the one already set in place, while killOnEmpty is overwritten on
    // each call.
    if (onEmpty) emptyCallback = std::move(onEmpty);
    if (onFilled) filledCallback = std::move(onFilled);
    killOnEmpty = killOnEmpty_;
}

void VxBar::update(Float elapsed) {
    if (_parent) {
        const std::optional<Float> read = readParentVariable();
        // The value read is compared before clamping. With a range of 0 to 100 and a parent at
        // 120, it differs from the stored 100 on each update, so set_value and the filled callback
        // run each time.
        if (!read || *read != _value) updateValueFromParent();
        if (!fixedPosition) {
            // The offset can be null here: fixedPosition can be cleared by name without
            // trackParent, and a callback run just above may have destroyed the bar. In the latter
            // case the two property pointers are null as well and the position stays as it is.
            const Float ox = positionOffset ? positionOffset->x : 0,
                        oy = positionOffset ? positionOffset->y : 0;
            if (std::optional<Float> px = readNumber(_parentXProperty, _parentXSelf)) set_x(*px + ox);
            if (std::optional<Float> py = readNumber(_parentYProperty, _parentYSelf)) set_y(*py + oy);
        }
    }
    // The base update comes after the move, so it works with the new position.
    VxSprite::update(elapsed);
}

// [SECTION] Images

Ref<platform::BitmapData> VxBar::plainImage(VxColor color_, Bool showBorder, VxColor border) const {
    // With a border the whole bitmap starts in the border colour and the inside is painted over
    // it, leaving a frame one pixel wide: a bar of 100 x 10 gets an inside of 98 x 8 at (1, 1).
    auto bitmap =
        makeRef<platform::BitmapData>(barWidth, barHeight, true, showBorder ? border.value : color_.value);
    if (showBorder) bitmap->fillRect(platform::Rectangle(1, 1, barWidth - 2, barHeight - 2), color_.value);
    return bitmap;
}

Ref<platform::BitmapData> VxBar::gradientImage(const std::vector<VxColor>& colors, Int chunkSize,
                                               Int rotation, Bool showBorder, VxColor border) const {
    if (!showBorder)
        return VxGradient::createGradientBitmapData(barWidth, barHeight, colors, chunkSize, rotation);
    // The same one-pixel frame as in plainImage: the gradient covers the inside only and is made
    // two pixels smaller each way to fit.
    auto bitmap = makeRef<platform::BitmapData>(barWidth, barHeight, true, border.value);
    VxGradient::overlayGradientOnBitmapData(bitmap, barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize,
                                            rotation);
    return bitmap;
}

// Names everything that shapes the image, so a cached graphic is reused only for an identical one.
// The key does not say whether it is the empty or the filled side, so both can share a graphic; a
// new parameter of gradientImage must be added here too.
String VxBar::gradientKey(const std::vector<VxColor>& colors, Int chunkSize, Int rotation, Bool showBorder,
                          VxColor border) const {
    String key = "Gradient:" + num::toString(barWidth) + "x" + num::toString(barHeight) + ",colors:[";
    for (VxColor c : colors) key += colorKey(c) + ",";
    key += "],chunkSize: " + num::toString(chunkSize) + ",rotation: " + num::toString(rotation);
    if (showBorder) key += ",border: " + colorKey(border);
    return key;
}

Ref<VxGraphic> VxBar::plainGraphic(const char* side, VxColor color, Bool showBorder, VxColor border) const {
    String key = String(side) + ": " + num::toString(barWidth) + "x" + num::toString(barHeight) + ":" +
                 colorKey(color);
    if (showBorder) key += ",border: " + colorKey(border);
    // The image is painted only when the cache has none under this key.
    Ref<VxGraphic> g = VxG::bitmap->get(key);
    if (!g) g = VxG::bitmap->add(plainImage(color, showBorder, border), false, key);
    return g;
}

// Puts the empty and the filled image into one graphic, so that drawing both needs no change of
// graphic between them. Each sits in a block two pixels wider and higher than the bar. For a bar
// of 100 x 10 the graphic is 102 x 24, with the empty image at (1, 1) and the filled one at (1,
// 13).
Ref<VxGraphic> VxBar::pairGraphic(VxColor empty, VxColor fill, Bool showBorder, VxColor border) const {
    String key = "bar: " + num::toString(barWidth) + "x" + num::toString(barHeight) + ":" + colorKey(empty) +
                 "," + colorKey(fill);
    if (showBorder) key += ",border: " + colorKey(border);
    if (Ref<VxGraphic> g = VxG::bitmap->get(key)) return g;
    const Int w = barWidth, h = barHeight;
    auto pair = makeRef<platform::BitmapData>(w + 2, 2 * (h + 2), true, 0u);
    const platform::Rectangle whole(0, 0, w, h);
    for (const Int top : {0, h + 2}) {
        const Ref<platform::BitmapData> image = plainImage(top == 0 ? empty : fill, showBorder, border);
        // The image, then its edge rows and columns once more around it.
        pair->copyPixels(image, whole, platform::Point(1, top + 1));
        // The repeated edges keep smoothing at the rim of an image from mixing in transparent
        // pixels or the other block. The rows are copied before the columns, and the columns are
        // taken from the pair itself over the full block height, so the corners are filled too.
        pair->copyPixels(image, platform::Rectangle(0, 0, w, 1), platform::Point(1, top));
        pair->copyPixels(image, platform::Rectangle(0, h - 1, w, 1), platform::Point(1, top + h + 1));
        pair->copyPixels(pair, platform::Rectangle(1, top, 1, h + 2), platform::Point(0, top));
        pair->copyPixels(pair, platform::Rectangle(w, top, 1, h + 2), platform::Point(w + 1, top));
    }
    return VxG::bitmap->add(pair, false, key);
}

VxBar* VxBar::createFilledBar(VxColor empty, VxColor fill, Bool showBorder, VxColor border) {
    // A bar without area cannot be cut from a pair, and the pair may not be available; both cases
    // fall through to two separate images.
    if (VxG::renderTile() && barWidth > 0 && barHeight > 0) {
        if (Ref<VxGraphic> g = pairGraphic(empty, fill, showBorder, border)) {
            set_frames(VxImageFrame::fromGraphic(g, VxRect::get(1, 1, barWidth, barHeight)));
            // The second block starts at barHeight + 2 and its first row is a repeated edge, hence
            // + 3. This must match the layout made by pairGraphic.
            set_frontFrames(VxImageFrame::fromGraphic(g, VxRect::get(1, barHeight + 3, barWidth, barHeight)));
            return this;
        }
    }
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

VxBar* VxBar::createColoredEmptyBar(VxColor empty, Bool showBorder, VxColor border) {
    if (VxG::renderTile()) {
        // Without a graphic the bar keeps the image it had.
        if (Ref<VxGraphic> g = plainGraphic("empty", empty, showBorder, border))
            set_frames(g->get_imageFrame());
    } else {
        _emptyBar = plainImage(empty, showBorder, border);
        // The source rectangle is reset with the image, because updateEmptyBar copies exactly this
        // part.
        _emptyBarRect.setTo(0, 0, barWidth, barHeight);
        updateEmptyBar();
    }
    return this;
}

VxBar* VxBar::createColoredFilledBar(VxColor fill, Bool showBorder, VxColor border) {
    if (VxG::renderTile()) {
        if (Ref<VxGraphic> g = plainGraphic("filled", fill, showBorder, border))
            set_frontFrames(g->get_imageFrame());
    } else {
        _filledBar = plainImage(fill, showBorder, border);
        _filledBarRect.setTo(0, 0, barWidth, barHeight);
        // Needed when blitting, where the new image shows only once it is copied into the pixels;
        // in tile rendering set_frontFrames does the layout itself.
        updateFilledBar();
    }
    return this;
}

VxBar* VxBar::createGradientBar(const std::vector<VxColor>& empty, const std::vector<VxColor>& fill,
                                Int chunkSize, Int rotation, Bool showBorder, VxColor border) {
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

VxBar* VxBar::createGradientEmptyBar(const std::vector<VxColor>& colors, Int chunkSize, Int rotation,
                                     Bool showBorder, VxColor border) {
    if (VxG::renderTile()) {
        const String key = gradientKey(colors, chunkSize, rotation, showBorder, border);
        // Looked up first so that the gradient is painted only once per key.
        Ref<VxGraphic> g = VxG::bitmap->get(key);
        if (!g)
            g = VxG::bitmap->add(gradientImage(colors, chunkSize, rotation, showBorder, border), false, key);
        if (g) set_frames(g->get_imageFrame());
    } else {
        // When blitting the bar keeps an image of its own, outside the cache, which destroy
        // disposes of.
        _emptyBar = gradientImage(colors, chunkSize, rotation, showBorder, border);
        _emptyBarRect.setTo(0, 0, barWidth, barHeight);
        updateEmptyBar();
    }
    return this;
}

VxBar* VxBar::createGradientFilledBar(const std::vector<VxColor>& colors, Int chunkSize, Int rotation,
                                      Bool showBorder, VxColor border) {
    if (VxG::renderTile()) {
        const String key = gradientKey(colors, chunkSize, rotation, showBorder, border);
        Ref<VxGraphic> g = VxG::bitmap->get(key);
        if (!g)
            g = VxG::bitmap->add(gradientImage(colors, chunkSize, rotation, showBorder, border), false, key);
        if (g) set_frontFrames(g->get_imageFrame());
    } else {
        _filledBar = gradientImage(colors, chunkSize, rotation, showBorder, border);
        // layOutFill sets this rectangle again from the value; here it just starts at the full
        // size.
        _filledBarRect.setTo(0, 0, barWidth, barHeight);
        updateFilledBar();
    }
    return this;
}

VxBar* VxBar::createImageBar(const VxGraphicAsset& empty, const VxGraphicAsset& fill, VxColor emptyBackground,
                             VxColor fillBackground) {
    // The empty image goes first because, when blitting, it sets the size of the bar, which the
    // filled image is then laid out in.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

// Makes sure that the blit target has the bar's size, since pixels copied beyond it would be lost.
// A new transparent graphic is made only on a mismatch: if an image of 64 x 8 is given to a bar of
// 100 x 10, the bar is now 64 x 8 and its old bitmap no longer fits.
void VxBar::ensureBlitGraphic() {
    const Bool fits = get_graphic() && drawnFrame() && drawnFrame()->sourceSize &&
                      drawnFrame()->sourceSize->x == barWidth && drawnFrame()->sourceSize->y == barHeight;
    if (!fits) makeGraphic(barWidth, barHeight, 0x00000000u, true);
}

VxBar* VxBar::createImageEmptyBar(const VxGraphicAsset& empty, VxColor background) {
    // Without an image the bar falls back to a plain one in the background colour, which is not
    // used otherwise.
    if (empty.isNull()) return createColoredEmptyBar(background);
    Ref<VxGraphic> g = VxG::bitmap ? VxG::bitmap->add(empty) : nullptr;
    if (!g || !g->bitmap) return this;
    if (VxG::renderTile()) {
        set_frames(g->get_imageFrame());
    } else {
        // A copy, because destroy disposes of _emptyBar and the pixels of the cached graphic may
        // be in use elsewhere.
        _emptyBar = g->bitmap->clone();
        barWidth = _emptyBar->get_width();
        barHeight = _emptyBar->get_height();
        _emptyBarRect.setTo(0, 0, barWidth, barHeight);
        // Has to follow the new size and come before the copy, which goes into that bitmap.
        ensureBlitGraphic();
        updateEmptyBar();
    }
    return this;
}

VxBar* VxBar::createImageFilledBar(const VxGraphicAsset& fill, VxColor background) {
    if (fill.isNull()) return createColoredFilledBar(background);
    Ref<VxGraphic> g = VxG::bitmap ? VxG::bitmap->add(fill) : nullptr;
    if (!g || !g->bitmap) return this;
    if (VxG::renderTile()) {
        set_frontFrames(g->get_imageFrame());
    } else {
        _filledBar = g->bitmap->clone();
        // Uses the bar's size, not the image's: a filled image does not resize the bar.
        _filledBarRect.setTo(0, 0, barWidth, barHeight);
        ensureBlitGraphic();
        // The empty image may have changed the bar's size since the range was applied, so the
        // ratio is taken again.
        pxPerPercent = static_cast<Float>(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
        updateFilledBar();
    }
    return this;
}

// When blitting the fill is kept as a bitmap, not as frames, so there is nothing to return.
Ref<VxImageFrame> VxBar::get_frontFrames() const { return VxG::renderTile() ? _frontFrames : nullptr; }

Ref<VxImageFrame> VxBar::set_frontFrames(const Ref<VxImageFrame>& value) {
    if (VxG::renderTile()) {
        if (value != _frontFrames) {
            // The new graphic is counted up before the old one is counted down, so the count of a
            // graphic shared by both collections does not dip in between.
            useGraphicOf(value, +1);
            useGraphicOf(_frontFrames, -1);
            _frontFrames = value;
        }
        Ref<VxFrame> whole = value ? value->get_frame() : nullptr;
        // The bar works on a copy, because clipFront hands _frontFrame to clipTo as the frame to
        // write into, and the collection's own frame has to stay whole for later clips.
        _frontFrame = whole ? whole->copyTo(_frontFrame) : nullptr;
        // The remembered rectangles may equal the next ones, but they were cut from the old image;
        // cleared flags force new clips.
        _frontClipped = _frontClipped2 = false;
        updateFilledBar();
    } else if (value && value->get_frame()) {
        // When blitting, the frame is painted into a bitmap and takes the same path as an image
        // asset.
        createImageFilledBar(value->get_frame()->paint());
    }
    return value;
}

Ref<VxImageFrame> VxBar::get_backFrames() const {
    return VxG::renderTile() ? platform::refCast<VxImageFrame>(get_frames()) : nullptr;
}

Ref<VxImageFrame> VxBar::set_backFrames(const Ref<VxImageFrame>& value) {
    if (VxG::renderTile())
        set_frames(value);
    else if (value && value->get_frame())
        createImageEmptyBar(value->get_frame()->paint());
    return value;
}

// [SECTION] Drawing

void VxBar::updateBar() {
    // The order matters when blitting, where the fill is copied over the empty image.
    updateEmptyBar();
    updateFilledBar();
}

void VxBar::updateEmptyBar() {
    // In tile rendering the empty image is the sprite's own frame and is drawn whole, so a new
    // value does not touch it.
    if (!VxG::renderBlit()) return;
    const Ref<platform::BitmapData> target = get_pixels();
    if (target && _emptyBar) target->copyPixels(_emptyBar, _emptyBarRect, _zeroOffset);
    // Tells the sprite that its pixels have changed, so that the frame is computed again before it
    // is drawn.
    dirty = true;
}

void VxBar::clipFront(const Ref<VxRect>& rect, const platform::Rectangle& from, Ref<VxFrame>& into,
                      Bool& clipped) {
    // Rounded to whole pixels, which also makes small changes of the value compare equal to the
    // last clip.
    const Float x_ = num::round(from.x), y_ = num::round(from.y), w = num::round(from.width),
                h = num::round(from.height);
    // Most value changes keep the fill in the same whole step.
    if (clipped && into && rect->x == x_ && rect->y == y_ && rect->width == w && rect->height == h) return;
    // The rectangle doubles as the record of the last clip for the comparison above, and is stored
    // even if no frame can be cut. In that case `clipped` stays false and the next call tries
    // again.
    rect->set(x_, y_, w, h);
    if (const Ref<VxFrame> whole = _frontFrames ? _frontFrames->get_frame() : nullptr) {
        // Cut from the whole frame, not from the last clip, so the fill can grow again as well as
        // shrink.
        into = whole->clipTo(rect, std::move(into));
        clipped = true;
    }
}

// The entry for changes other than the value, such as a new image or division count, for which the
// last layout may not be reused.
void VxBar::updateFilledBar() { layOutFill(false); }

// Computes the filled part for the current value and applies it. With `reuse` set, the work stops
// early if the steps and visibility equal those of the last layout; the percent is still updated,
// since it can change while the pixels do not.
void VxBar::layOutFill(Bool reuse) {
    const Float fraction = (_value - _min) / _range;
    const Float percentage = fraction * _maxPercent;
    _percent = _value > _max ? _maxPercent : num::floorInt(percentage);
    const Float length = _fillHorizontal ? barWidth : barHeight;
    const Bool tile = VxG::renderTile();
    // The last layout counts only if all its clips were made and the size is the same. Blitting
    // never reuses it, because the empty image has just been copied over the fill.
    const Bool known = reuse && _fillKnown && tile && barWidth == _fillWidth && barHeight == _fillHeight;
    const Float step = known ? _fillStep : length / _numDivisions;
    // Rounded down to whole divisions: at 33.4 percent of 120 pixels with 100 divisions, a step is
    // 1.2 pixels and 33 steps are filled, which gives 39.6 and so 40 pixels below.
    const Int steps = num::toInt(length * fraction / step);
    // Three states: 0 for an empty bar, 1 for a fill below one percent, 2 from one percent up. The
    // middle one is separate because tile rendering makes no clip for it, so passing one percent
    // must lead to a full layout even with the same number of steps.
    const Int shows = percentage > 0 ? (num::toInt(percentage) >= 1 ? 2 : 1) : 0;
    if (known && steps == _fillSteps && shows == _fillShows) {
        keepFillBand(_value - _min, steps, shows, step);
        return;
    }

    // Starts from the full bar; only the side along the fill is shortened below, and the other
    // keeps its full size.
    _filledBarRect.setTo(0, 0, barWidth, barHeight);
    _filledBarPoint.setTo(0, 0);
    _twoPieces = false;
    const Float filled = num::round(steps * step);
    // No clip needed, or every one made.
    Bool clipped = true;
    if (_fillHorizontal)
        _filledBarRect.width = num::toInt(filled);
    else
        _filledBarRect.height = num::toInt(filled);

    if (percentage > 0) {
        const Float W = barWidth, H = barHeight;
        const Float w = _filledBarRect.width, h = _filledBarRect.height;
        platform::Rectangle first;
        switch (_fillDirection) {
            case VxBarFillDirection::LEFT_TO_RIGHT:
            case VxBarFillDirection::TOP_TO_BOTTOM: break;
            // Source and target move together, so the fill uncovers the image in place instead of
            // sliding it. With W = 100 and w = 30 both are at 70.
            case VxBarFillDirection::RIGHT_TO_LEFT: _filledBarRect.x = _filledBarPoint.x = W - w; break;
            case VxBarFillDirection::BOTTOM_TO_TOP: _filledBarRect.y = _filledBarPoint.y = H - h; break;
            case VxBarFillDirection::HORIZONTAL_INSIDE_OUT:
                // Centred: W = 100 and w = 30 start at 50 - 15 = 35.
                _filledBarRect.x = _filledBarPoint.x = num::toInt(W * 0.5 - w * 0.5);
                break;
            case VxBarFillDirection::VERTICAL_INSIDE_OUT:
                _filledBarRect.y = _filledBarPoint.y = num::toInt(H * 0.5 - h * 0.5);
                break;
            // The rectangle and point hold the gap left between the two ends, which fill
            // towards each other: the near end up to the gap, the far end from after it.
            case VxBarFillDirection::HORIZONTAL_OUTSIDE_IN: {
                // With W = 100 and 30 pixels filled the gap is 70 wide and starts at 15, so the
                // pieces cover 0 to 15 and 85 to 100. An odd rest goes to the far end: 31 filled
                // pixels give pieces of 15 and 16.
                _filledBarRect.width = num::toInt(length - filled);
                _filledBarPoint.x = num::toInt((W - _filledBarRect.width) * 0.5);
                const Float after = _filledBarPoint.x + _filledBarRect.width;
                first.setTo(0, 0, _filledBarPoint.x, H);
                _filledBarRect2.setTo(after, 0, W - after, H);
                _twoPieces = true;
                break;
            }
            case VxBarFillDirection::VERTICAL_OUTSIDE_IN: {
                // The same split as the horizontal case, along the height.
                _filledBarRect.height = num::toInt(length - filled);
                _filledBarPoint.y = num::toInt((H - _filledBarRect.height) * 0.5);
                const Float after = _filledBarPoint.y + _filledBarRect.height;
                first.setTo(0, 0, W, _filledBarPoint.y);
                _filledBarRect2.setTo(0, after, W, H - after);
                _twoPieces = true;
                break;
            }
        }
        if (VxG::renderBlit()) {
            const Ref<platform::BitmapData> target = get_pixels();
            if (target && _filledBar) {
                // Each piece is copied to the place it has in the image, so the two ends line up
                // with the empty bar below.
                if (_twoPieces) {
                    target->copyPixels(_filledBar, first, platform::Point(0, 0), nullptr, nullptr, true);
                    target->copyPixels(_filledBar, _filledBarRect2,
                                       platform::Point(_filledBarRect2.x, _filledBarRect2.y), nullptr,
                                       nullptr, true);
                } else {
                    target->copyPixels(_filledBar, _filledBarRect, _filledBarPoint, nullptr, nullptr, true);
                }
            }
        } else if (_frontFrames && _filledVxRect && num::toInt(percentage) >= 1) {
            if (_twoPieces) {
                clipFront(_filledVxRect, first, _frontFrame, _frontClipped);
                // The second piece has a rectangle and frame of its own, since both are drawn at
                // the same time and each has to remember its own clip.
                if (_filledVxRect2) clipFront(_filledVxRect2, _filledBarRect2, _frontFrame2, _frontClipped2);
            } else {
                clipFront(_filledVxRect, _filledBarRect, _frontFrame, _frontClipped);
            }
            clipped = _frontFrame && _frontClipped &&
                      (!_twoPieces || !_filledVxRect2 || (_frontFrame2 && _frontClipped2));
        }
    }
    // Set even when the fill is empty, because the pixels may have lost an earlier fill.
    if (VxG::renderBlit()) dirty = true;
    // Known once every clip it needs is made (a front image without a frame yet is tried again).
    _fillKnown = tile && clipped;
    // What the layout was made from, for the comparison at the top of the next call; set_value
    // also compares the size before it trusts the band.
    _fillSteps = steps;
    _fillShows = shows;
    _fillWidth = barWidth;
    _fillHeight = barHeight;
    _fillStep = step;
    // Has to come last, as it reads _fillKnown and _percent.
    keepFillBand(_value - _min, steps, shows, step);
}

// Finds the values, as distances above the minimum, that would give the same percent and the same
// steps as the current one, so that set_value can skip the layout for them. The lower bound
// belongs to the band and the upper one does not.
void VxBar::keepFillBand(Float d, Int steps, Int shows, Float step) {
    // Emptied first, so that each early return leaves no band and the next value takes the full
    // path.
    _bandLo = _bandHi = 0;
    const Float length = _fillHorizontal ? barWidth : barHeight;
    // Whole steps far below the 32-bit wrap of their count, a value off min that shows.
    if (!_fillKnown || !(d > 0) || !std::isfinite(d) || shows == 0 || steps < 0 || steps >= (1 << 30) ||
        _percent < 0 || !(length > 0) || !(step > 0))
        return;
    // The fill's arithmetic rounds a few times, each within one part in 2^53 of its result, and
    // every step of it grows with the value: bounds a hair inside the exact thresholds (of the
    // next and the current percent and step) keep clear of any rounding, that of the step
    // (length / divisions) and of the range per percent and per division included, and a value
    // between a bound and its threshold takes the full layout, which floors as ever.
    constexpr Float HAIR = 1e-12;
    // With a range of 100, _maxPercent at 100 and 40 divisions, these are 1 and 2.5. A distance of
    // 33.4 has percent 33 and 13 steps, so the band runs from max(33, 32.5) = 33 to min(34, 35) =
    // 34, each bound moved inwards by a hair.
    const Float perPercent = _pct, perStep = _rangePerDivision;
    if (!std::isfinite(perPercent) || !std::isfinite(perStep)) return;
    const Float hi = std::min((_percent + 1) * perPercent, (steps + 1) * perStep) * (1 - HAIR);
    // Below this value, past the current percent and step; a percent 0 is held down by the
    // value itself (the piece shown from the smallest fill).
    const Float lo =
        _percent >= 1 ? std::min(d, std::max(_percent * perPercent, steps * perStep) * (1 + HAIR)) : d;
    // A value within a hair of the upper bound, or a NaN bound, gives no band.
    if (!(lo <= d && d < hi)) return;
    _bandLo = lo;
    _bandHi = hi;
}

Ref<platform::BitmapData> VxBar::set_pixels(const Ref<platform::BitmapData>& bitmap) {
    // In tile rendering the bar has no pixels to replace, so the bitmap is ignored and just
    // returned.
    if (VxG::renderBlit()) return VxSprite::set_pixels(bitmap);
    return bitmap;
}

// Draws a front piece with the sprite's transform. The order of the matrix steps matters: the
// origin is moved to zero, then scale and rotation are applied about it, and only then is the
// piece moved to its place.
void VxBar::drawFront(VxFrame* front, VxCamera* camera, Float px, Float py) {
    front->prepareMatrix(_matrix, FrameAngle::ANGLE_NONE, flipX, flipY);
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    if (angle != 0) {
        rotateByAngle(_matrix);
    }
    // Adds back the origin taken off above, so an unscaled, unturned piece ends up exactly at px,
    // py.
    px += origin->x;
    py += origin->y;
    if (isPixelPerfectRender(camera)) {
        px = std::floor(px);
        py = std::floor(py);
    }
    _matrix.translate(px, py);
    camera->drawPixels(front, framePixels.get(), _matrix, colorTransform.get(), blend, antialiasing,
                       shader.get());
}

void VxBar::drawOneStep(VxCamera& camera, VxFrame* back, VxFrame* first, VxFrame* second) {
    unturned::Place at;
    // Without a place on this camera neither the empty image nor the fill is drawn.
    if (!unturned::place(*this, camera, at)) return;
    const Float ox = origin->x, oy = origin->y;
    const platform::ColorTransform& transform = *colorTransform;
    // Worked out once, as the pieces share the sprite's colour transform.
    const Bool colored = VxColorTransformUtil::hasRGBMultipliers(transform);
    const Bool offsets = VxColorTransformUtil::hasRGBAOffsets(transform);
    // unturned::addQuad, asking the camera for a batch only when the graphic changes: right
    // after a batch was begun for a graphic, asking again with the same one returns it.
    VxDrawQuadsItem* item = nullptr;
    const VxGraphic* itemGraphic = nullptr;
    auto add = [&](VxFrame& frame, const VxMatrix& m) {
        VxGraphic* graphic = frame.parent.get();
        if (!graphic) return;
        // With a graphic from pairGraphic the empty image and the fill share one batch. With
        // separate graphics a second batch is asked for, which keeps the fill on top.
        if (graphic != itemGraphic) {
            item = camera.startQuadBatch(graphic, colored, offsets, blend, antialiasing, shader.get());
            itemGraphic = graphic;
        }
        if (item->finished && frame.frame)
            item->addFinishedQuad(*frame.frame, m, transform.alphaMultiplier);
        else
            item->addQuad(&frame, m, &transform);
    };
    // drawComplex's matrix, floored after the move when pixel perfect.
    if (back) {
        // The floor is taken at a different point than for the front pieces, and the two can
        // differ: floor(10.6 + 0.5) is 11, while floor(10.6) + 0.5 is 10.5. Keep both as they are,
        // or this path will place pieces differently from the general one.
        VxMatrix m = unturned::matrixAt(*back, *this, at.x + ox, at.y + oy);
        if (at.pixelPerfect) {
            m.tx = std::floor(m.tx);
            m.ty = std::floor(m.ty);
        }
        add(*back, m);
    }
    // drawFront's: the place plus origin is floored before the move.
    Float fx = at.x + ox, fy = at.y + oy;
    if (at.pixelPerfect) {
        fx = std::floor(fx);
        fy = std::floor(fy);
    }
    for (VxFrame* front : {first, second})
        if (front) add(*front, unturned::matrixAt(*front, *this, fx, fy));
}

void VxBar::draw() {
    // When blitting, the fill is already part of the sprite's pixels, so the sprite's draw shows
    // the whole bar.
    if (!VxG::renderTile()) {
        VxSprite::draw();
        return;
    }
    // A destroyed bar has let go of its points: there is nothing to place.
    if (!scale || !origin || !offset || !scrollFactor) return;
    // The sprite's tile draw of the empty image and the filled frame over it, in one pass
    // over the cameras.
    checkEmptyFrame();
    const Bool back = alpha != 0 && drawnFrame() && drawnFrame()->type != FrameKind::FRAME_EMPTY;
    // Done once before the loop, so each camera draws the same up-to-date frame.
    if (back && dirty) calcFrame(useFramePixels);
    // Plain pointers, valid while the bar holds the frames. At alpha 0 both are null and, with
    // `back` false too, the method returns below.
    const std::array<VxFrame*, 2> pieces = alpha != 0 ? get_frontPieces() : std::array<VxFrame*, 2>{};
    VxFrame* first = pieces[0];
    VxFrame* second = pieces[1];
    if (!back && !first && !second) return;
    const Ref<VxCameraList>& list = get_cameras();
    if (!list) return;
    // Unturned and unmirrored, a bar of this very class (whose steps are the sprite's) is
    // placed and drawn in one step per camera, with the expressions of the steps below.
    VxFrame* backFrame = back ? drawnFrame().get() : nullptr;
    auto plain = [](const VxFrame* f, Bool mirrorX, Bool mirrorY) {
        // A missing piece does not stand in the way. Otherwise the frame must have a stored matrix
        // made for the same mirroring, because the short path has no step for flipping.
        return !f || (f->tileMatrix && mirrorX == f->flipX && mirrorY == f->flipY);
    };
    // A derived class may override steps such as isOnScreen or drawComplex, which the short path
    // does not call, so the exact type is required and not just the base.
    const Bool oneStep = angle == 0 && typeid(*this) == typeid(VxBar) &&
                         plain(backFrame, back && checkFlipX(), back && checkFlipY()) &&
                         plain(first, flipX, flipY) && plain(second, flipX, flipY);
    for (size_t i = 0; i < list->size(); ++i) {
        VxCamera* camera = (*list)[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        if (oneStep && camera->scroll) {
            drawOneStep(*camera, backFrame, first, second);
            continue;
        }
        if (!isOnScreen(camera)) continue;
        getScreenPosition(_point, camera);
        // Copied out of _point, which is shared scratch space and may be changed while the empty
        // image is drawn; the front pieces need the place unchanged.
        const Float px = _point->x - offset->x, py = _point->y - offset->y;
        if (back) {
            // drawComplex gets only the camera and takes the place from _point.
            _point->x = px;
            _point->y = py;
            drawComplex(camera);
        }
        // Comes after the empty image, so that the fill lies on top.
        if (first) drawFront(first, camera, px, py);
        if (second) drawFront(second, camera, px, py);
    }
}

std::array<VxFrame*, 2> VxBar::get_frontPieces() const {
    // Below one percent the layout makes no new clip, so the frames may still hold the piece of an
    // earlier value; this test keeps it from being shown.
    if (!(get_percent() > 0)) return {};
    auto drawable = [](const Ref<VxFrame>& f) {
        return f && f->type != FrameKind::FRAME_EMPTY ? f.get() : nullptr;
    };
    // After a change from a two-piece direction _frontFrame2 can still hold a frame, so the flag
    // decides, not the pointer.
    return {drawable(_frontFrame), _twoPieces ? drawable(_frontFrame2) : nullptr};
}

String VxBar::toString() {
    // The entry marked % is _pct, the value in one percent, and not the percent filled.
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("min", _min), LabelValuePair::weak("max", _max),
         LabelValuePair::weak("range", _range), LabelValuePair::weak("%", _pct),
         LabelValuePair::weak("px/%", pxPerPercent), LabelValuePair::weak("value", _value)});
}

void VxBar::destroy() {
    positionOffset = VxDestroyUtil::put(std::move(positionOffset));
    // These bitmaps belong to the bar alone: they were painted for it or cloned, so disposing of
    // them does not touch the cache.
    if (VxG::renderBlit()) {
        _emptyBar = VxDestroyUtil::dispose(std::move(_emptyBar));
        _filledBar = VxDestroyUtil::dispose(std::move(_filledBar));
    }
    _frontFrame = nullptr;
    _frontFrame2 = nullptr;
    _frontClipped = _frontClipped2 = false;
    // Together with the empty band this makes a later set_value do a full layout instead of
    // relying on frames that are gone.
    _fillKnown = false;
    _bandLo = _bandHi = 0;
    // Counted down while the collection is still at hand; once it is null, the destructor does not
    // count again.
    useGraphicOf(_frontFrames, -1);
    _frontFrames = nullptr;
    _filledVxRect = VxDestroyUtil::put(std::move(_filledVxRect));
    _filledVxRect2 = VxDestroyUtil::put(std::move(_filledVxRect2));
    // With no parent, update stops reading, and the pointers into the parent are dropped with it.
    _parent = nullptr;
    _parentLookedUp = nullptr;
    _parentValueProperty = _parentXProperty = _parentYProperty = nullptr;
    // Also lets go of whatever the callbacks had captured.
    emptyCallback = nullptr;
    filledCallback = nullptr;
    VxSprite::destroy();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxBar::staticProperties() {
    // Built once, on the first call, and chained to the registry of VxSprite.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(), &vxToParent<VxBar, VxSprite>);
        VxPropertyRegistry::Builder<VxBar>(reg)
            .field("fixedPosition", &VxBar::fixedPosition)
            .field("pxPerPercent", &VxBar::pxPerPercent)
            .object<VxPoint>("positionOffset", [](VxBar& b) { return b.positionOffset.get(); })
            .field("killOnEmpty", &VxBar::killOnEmpty)
            .prop("percent", &VxBar::get_percent, &VxBar::set_percent)
            .prop("value", &VxBar::get_value, &VxBar::set_value)
            .readOnly("min", &VxBar::get_min)
            .readOnly("max", &VxBar::get_max)
            .readOnly("range", &VxBar::get_range)
            .readOnly("pct", &VxBar::get_pct)
            .prop("numDivisions", &VxBar::get_numDivisions, &VxBar::set_numDivisions)
            .readOnly("parentVariable", &VxBar::get_parentVariable)
            .field("barWidth", &VxBar::barWidth)
            .field("barHeight", &VxBar::barHeight)
            .prop(
                "fillDirection", [](VxBar& b) { return static_cast<Int>(b.get_fillDirection()); },
                [](VxBar& b, Int v) {
                    // The direction is passed by name as a number; the conversion is given the
                    // count of directions to check it against.
                    b.set_fillDirection(
                        vxOrdinal<VxBarFillDirection>(v, VxBarFillDirectionNames::COUNT, "fillDirection"));
                })
            .method("setRange", &VxBar::setRange)
            .method("get_value", &VxBar::get_value)
            .method("set_value", &VxBar::set_value)
            .method("get_percent", &VxBar::get_percent)
            .method("set_percent", &VxBar::set_percent)
            .method("set_numDivisions", &VxBar::set_numDivisions)
            .method("set_fillDirection",
                    [](VxBar& b, Int v) {
                        return static_cast<Int>(b.set_fillDirection(vxOrdinal<VxBarFillDirection>(
                            v, VxBarFillDirectionNames::COUNT, "fillDirection")));
                    })
            .method("setParent",
                    [](VxBar& b, VxValue parent, const String& variable, std::optional<Bool> track,
                       std::optional<Int> offsetX, std::optional<Int> offsetY) {
                        // Left out, the optional arguments mean no tracking and no offset.
                        b.setParent(Parent::of(parent.object, parent.holder.get()), variable,
                                    track.value_or(false), offsetX.value_or(0), offsetY.value_or(0));
                    })
            .method("trackParent", &VxBar::trackParent)
            .method("stopTrackingParent", &VxBar::stopTrackingParent)
            .method("updateValueFromParent", &VxBar::updateValueFromParent)
            .method("updateBar", &VxBar::updateBar)
            .method("updateEmptyBar", &VxBar::updateEmptyBar)
            .method("updateFilledBar", &VxBar::updateFilledBar)
            .method(
                "createFilledBar",
                [](VxBar& b, Int empty, Int fill, std::optional<Bool> showBorder, std::optional<Int> border) {
                    // The border is off by default, and its default colour is opaque white.
                    b.createFilledBar(VxColor(empty), VxColor(fill), showBorder.value_or(false),
                                      VxColor(border.value_or(Int(0xFFFFFFFFu))));
                })
            .method("update", &VxBar::update)
            .method("draw", &VxBar::draw)
            .method("toString", &VxBar::toString)
            .method("destroy", &VxBar::destroy)
            .staticMethod("fillDirectionFromName", [](const String& name) -> std::optional<Int> {
                std::optional<VxBarFillDirection> d = VxBarFillDirectionNames::fromName(name);
                // An unknown name gives no value rather than a default direction.
                return d ? std::optional<Int>(static_cast<Int>(*d)) : std::nullopt;
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
