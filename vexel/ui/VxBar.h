#pragma once

#include <array>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/ui/VxBarFillDirection.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// A value bar: how far a number lies between a minimum and a maximum, shown as a filled
// image over an empty one. The value is set directly or read every update from a named
// variable of a parent object (through the parent's members by name); the bar can also
// follow the parent's position. It calls a callback whenever a value lands on either end
// and can kill itself when it runs empty.
//
// Drawing differs by render mode. Blitting: the bar owns a bitmap of its size and copies
// the empty image, then the visible part of the filled image, into it. Tile rendering: the
// empty image is the sprite's own frame and the filled image a second frame clipped to
// the visible part; plain and gradient images come from the bitmap cache, shared by every
// bar of the same size and colours (the two plain images of createFilledBar are one graphic,
// drawn in one batch), and a value change only recomputes the clip.
//
// The bar owns its images, its drawing state and positionOffset; it does not own the
// parent (watched, not held) or the callbacks.
class VxBar : public VxSprite {
    VX_CLASS_NAME(VxBar, "vexel.ui.VxBar");
    VX_PROPERTIES(VxBar)
public:
    using Callback = std::function<void()>;

    // The object whose variable feeds the value: any object with members by name. A shared
    // object is watched: once it is gone the bar reads it as null.
    struct Parent {
        VxPropertyTarget target;
        WeakRef<RefCounted> life;
        Bool shared = false;

        Parent() = default;
        Parent(std::nullptr_t) {}
        template <class O>
        Parent(O* object) {
            if (!object) return;
            using P = std::remove_const_t<O>;
            target = VxPropertyTraits<P>::target(const_cast<P*>(object));
            if constexpr (std::is_base_of_v<RefCounted, P>) {
                life.reset(const_cast<RefCounted*>(static_cast<const RefCounted*>(object)));
                shared = true;
            }
        }
        template <class O>
        Parent(const Ref<O>& object) : Parent(object.get()) {}
        // An object reached by name, watched when a shared object holds it.
        static Parent of(const VxPropertyTarget& target, RefCounted* holder) {
            Parent p;
            p.target = target;
            if (holder) {
                p.life.reset(holder);
                p.shared = true;
            }
            return p;
        }
        // Null once a shared parent has gone.
        VxPropertyTarget get() const { return shared && life.expired() ? VxPropertyTarget{} : target; }
        explicit operator bool() const { return static_cast<bool>(get()); }
    };

    // Throws "VxBar: max cannot be less than or equal to min" for a bad range.
    explicit VxBar(Float x = 0, Float y = 0, std::optional<VxBarFillDirection> direction = std::nullopt,
                   Int width = 100, Int height = 10, Parent parentRef = nullptr, String variable = "",
                   Float min = 0, Float max = 100, Bool showBorder = false);
    ~VxBar() override;

    // [SECTION] Fields

    // The bar keeps its own position; false while it follows its parent's.
    Bool fixedPosition = true;
    // Bar length along the fill axis per percent.
    Float pxPerPercent = 0;
    // Offset from the parent's position while following it; pooled, owned.
    Ref<VxPoint> positionOffset;
    Bool killOnEmpty = false;
    // Called when a value lands on min (max).
    Callback emptyCallback;
    Callback filledCallback;
    // Size of the bar images.
    Int barWidth = 100;
    Int barHeight = 10;

    // [SECTION] Range and value

    // Throws "VxBar: max cannot be less than or equal to min" (also for NaN bounds) and
    // changes nothing; otherwise re-applies the value.
    void setRange(Float min, Float max);
    Float get_min() const { return _min; }
    Float get_max() const { return _max; }
    Float get_range() const { return _range; }
    Float get_pct() const { return _pct; }
    Float get_value() const { return _value; }
    // Clamps into [min, max] (NaN stays NaN), calls the end callbacks, redraws. Returns the
    // argument, not the stored value.
    Float set_value(Float newValue);
    // Whole percent, floored; 0 for a value that is not a number.
    Float get_percent() const;
    // Outside 0 .. 100 nothing changes. Returns the argument.
    Float set_percent(Float newPct);
    Int get_numDivisions() const { return _numDivisions; }
    // 0 or less stores 100. Returns the argument.
    Int set_numDivisions(Int value);
    VxBarFillDirection get_fillDirection() const { return _fillDirection; }
    // Nothing is redrawn.
    VxBarFillDirection set_fillDirection(VxBarFillDirection direction);

    // [SECTION] Parent

    // Binds the value to the parent's variable (read at once).
    void setParent(Parent parentRef, const String& variable, Bool track = false, Int offsetX = 0,
                   Int offsetY = 0);
    void trackParent(Int offsetX, Int offsetY);
    void stopTrackingParent(Int posX, Int posY);
    // A variable that does not exist or does not hold a number feeds 0.
    void updateValueFromParent();
    const Parent& get_parent() const { return _parent; }
    const String& get_parentVariable() const { return _parentVariable; }
    // Callbacks left null are kept; killOnEmpty is always set.
    void setCallbacks(Callback onEmpty, Callback onFilled, Bool killOnEmpty = false);

    // [SECTION] Images

    VxBar* createFilledBar(VxColor empty, VxColor fill, Bool showBorder = false,
                           VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createColoredEmptyBar(VxColor empty, Bool showBorder = false,
                                 VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createColoredFilledBar(VxColor fill, Bool showBorder = false,
                                  VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createGradientBar(const std::vector<VxColor>& empty, const std::vector<VxColor>& fill,
                             Int chunkSize = 1, Int rotation = 180, Bool showBorder = false,
                             VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createGradientEmptyBar(const std::vector<VxColor>& colors, Int chunkSize = 1, Int rotation = 180,
                                  Bool showBorder = false, VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createGradientFilledBar(const std::vector<VxColor>& colors, Int chunkSize = 1, Int rotation = 180,
                                   Bool showBorder = false, VxColor border = VxColor(0xFFFFFFFFu));
    VxBar* createImageBar(const VxGraphicAsset& empty = nullptr, const VxGraphicAsset& fill = nullptr,
                          VxColor emptyBackground = VxColor(0xFF000000u),
                          VxColor fillBackground = VxColor(0xFF00FF00u));
    // A null image makes a plain image of the background colour.
    VxBar* createImageEmptyBar(const VxGraphicAsset& empty = nullptr,
                               VxColor background = VxColor(0xFF000000u));
    VxBar* createImageFilledBar(const VxGraphicAsset& fill = nullptr,
                                VxColor background = VxColor(0xFF00FF00u));
    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();

    // Tile rendering only (null when blitting): the filled image, and the empty one (the
    // sprite's frames).
    Ref<VxImageFrame> get_frontFrames() const;
    // The filled pieces tile rendering draws over the empty image: none while the bar is
    // empty; a second one, the far end's, only for the outside-in directions.
    std::array<VxFrame*, 2> get_frontPieces() const;
    Ref<VxImageFrame> set_frontFrames(const Ref<VxImageFrame>& value);
    Ref<VxImageFrame> get_backFrames() const;
    Ref<VxImageFrame> set_backFrames(const Ref<VxImageFrame>& value);

    // [SECTION] Sprite overrides

    // Tile rendering ignores it (the empty image is a frame).
    Ref<platform::BitmapData> set_pixels(const Ref<platform::BitmapData>& bitmap) override;
    void update(Float elapsed) override;
    void draw() override;
    String toString() override;
    void destroy() override;

protected:
    // Drawing state: both modes.
    platform::Rectangle _filledBarRect;
    platform::Point _filledBarPoint;
    // Tile rendering.
    Ref<VxFrame> _frontFrame;
    Ref<VxRect> _filledVxRect;
    // Blitting.
    Ref<platform::BitmapData> _emptyBar;
    platform::Rectangle _emptyBarRect;
    Ref<platform::BitmapData> _filledBar;
    platform::Point _zeroOffset;
    // The two outside-in directions fill both ends: the far end is a second piece.
    Ref<VxFrame> _frontFrame2;
    Ref<VxRect> _filledVxRect2;
    platform::Rectangle _filledBarRect2;
    Bool _twoPieces = false;
    // The front frames hold the clip of their rectangle's current values.
    Bool _frontClipped = false;
    Bool _frontClipped2 = false;

private:
    Float _min = 0;
    Float _max = 100;
    Float _range = 100;
    Float _pct = 1;
    Float _value = 0;
    Int _numDivisions = 100;
    Int _maxPercent = 100;
    // The range over the divisions, for the band below.
    Float _rangePerDivision = 1;
    // get_percent, kept with the value.
    Int _percent = 0;
    // Tile rendering: the fill as last laid out, for this bar size (a new direction or
    // destroy forgets it; new images lay it out again). A value of the same whole steps,
    // shown as far, lays out the same fill whatever the range.
    Bool _fillKnown = false;
    Int _fillSteps = 0;
    Int _fillShows = 0;
    Int _fillWidth = 0;
    Int _fillHeight = 0;
    Float _fillStep = 0;
    // The band of value - min around the value last laid out inside which its percent, whole
    // steps and shown pieces all stay: set_value inside it changes only the value. Empty
    // (both 0) until a tile layout is known, and after a new range.
    Float _bandLo = 0;
    Float _bandHi = 0;
    VxBarFillDirection _fillDirection = VxBarFillDirection::LEFT_TO_RIGHT;
    Bool _fillHorizontal = true;
    Ref<VxImageFrame> _frontFrames;
    Parent _parent;
    String _parentVariable;
    // The parent's members as last looked up (the class's registry does not change).
    const VxProperty* _parentValueProperty = nullptr;
    void* _parentValueSelf = nullptr;
    const VxProperty* _parentXProperty = nullptr;
    void* _parentXSelf = nullptr;
    const VxProperty* _parentYProperty = nullptr;
    void* _parentYSelf = nullptr;
    void* _parentLookedUp = nullptr;

    // setRange without re-applying the value.
    void applyRange(Float min, Float max);
    // updateFilledBar; `reuse` returns early when the fill laid out last still holds.
    void layOutFill(Bool reuse);
    // The band around the value just laid out (d is value - min), from its steps of `step`.
    void keepFillBand(Float d, Int steps, Int shows, Float step);
    Float clampValue(Float v) const;
    void lookUpParent();
    // The parent's variable as a number; none when it is missing, null or not a number.
    std::optional<Float> readParentVariable();
    static std::optional<Float> readNumber(const VxProperty* property, void* self);
    Ref<platform::BitmapData> plainImage(VxColor color, Bool showBorder, VxColor border) const;
    // The cached one-colour graphic of this bar's size; `side` ("empty" or "filled") starts its key.
    Ref<VxGraphic> plainGraphic(const char* side, VxColor color, Bool showBorder, VxColor border) const;
    // Tile rendering: the cached graphic of both one-colour images of this bar's size, the empty
    // one above the filled one, so that the back and the front draw in one batch. Each image is
    // ringed by a copy of its edge pixels: smoothed sampling at a frame's edge reads what the
    // edge clamp of a graphic of its own would.
    Ref<VxGraphic> pairGraphic(VxColor empty, VxColor fill, Bool showBorder, VxColor border) const;
    Ref<platform::BitmapData> gradientImage(const std::vector<VxColor>& colors, Int chunkSize, Int rotation,
                                            Bool showBorder, VxColor border) const;
    String gradientKey(const std::vector<VxColor>& colors, Int chunkSize, Int rotation, Bool showBorder,
                       VxColor border) const;
    // Blitting: a fresh graphic of the bar's size unless the sprite already has one.
    void ensureBlitGraphic();
    // Tile rendering: the clipped frame of one piece.
    void clipFront(const Ref<VxRect>& rect, const platform::Rectangle& from, Ref<VxFrame>& into,
                   Bool& clipped);
    void drawFront(VxFrame* front, VxCamera* camera, Float x, Float y);
    // One camera's draw of an unturned, unmirrored bar whose frames have their tile
    // matrices: the bounds test, the place and the three matrices from the same numbers.
    void drawOneStep(VxCamera& camera, VxFrame* back, VxFrame* first, VxFrame* second);
};

}  // namespace vexel
