#pragma once

#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxObject.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphicUse.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxColor.h"

namespace vexel {

class VxCamera;
class VxFrame;
class VxFramesCollection;
class VxGraphic;
class VxGraphicsShader;

// The colour transform a sprite draws with, kept in the sprite itself; reads like a pointer
// that is never null.
class VxOwnColorTransform {
public:
    platform::ColorTransform* get() { return &value_; }
    const platform::ColorTransform* get() const { return &value_; }
    platform::ColorTransform* operator->() { return &value_; }
    const platform::ColorTransform* operator->() const { return &value_; }
    platform::ColorTransform& operator*() { return value_; }
    const platform::ColorTransform& operator*() const { return value_; }
    explicit operator bool() const { return true; }
    // Back to the identity.
    void reset() { value_ = platform::ColorTransform(); }

private:
    platform::ColorTransform value_;
};

// The engine's textured object: a game object that shows one frame of a frame collection
// cut from a cached graphic, with the look of a sprite (alpha, colour, facing, flips,
// blend, clipping, shader) and its geometry (offset, origin, scale, frame size).
//
// The sprite holds one use of its current graphic (the graphic setter moves it) and draws
// drawnFrame(): its current frame itself, shared with the collection and every other sprite
// showing it, or its own copy when it is clipped or draws painted pixels.
// Drawing allocates nothing in the common case: the matrix, the screen point and the frame
// copy are its own and reused every frame. Like the object's, its points and its colour
// transform are kept in its own memory.
class VxSprite : public VxObject {
    VX_PROPERTIES(VxSprite)
public:
    // Unset draws normally.
    using Blend = std::optional<platform::BlendMode>;
    struct FacingFlip {
        Bool x = false;
        Bool y = false;
    };

    explicit VxSprite(Float x = 0, Float y = 0, const VxGraphicAsset& simpleGraphic = nullptr);
    ~VxSprite() override;

    // [SECTION] Fields

    // Ordered like the object's fields: what the draw reads comes first, right after the
    // object's drawing fields, starting with the own points of the draw.

protected:
    // The own points the handles below start at, in the order the draw reads them.
    VxPoint _ownOrigin;
    VxPoint _ownOffset;
    VxPoint _ownScale{1, 1};

public:
    // The sprite's named animations and current frame index; owned, destroyed with the sprite.
    Ref<VxAnimationController> animation;

private:
    // The controller that last said it plays nothing (no current and no rotation animation):
    // while it is `animation`, the passes need not ask it. Written by the controller.
    friend class VxAnimationController;
    const VxAnimationController* idleAnimation_ = nullptr;

public:
    // The sprite's own points unless code gives it others (which destroy returns to the pool).
    Ref<VxPoint> origin;
    Ref<VxPoint> offset;
    Ref<VxPoint> scale;
    Float alpha = 1.0;
    Int frameWidth = 0;
    Int frameHeight = 0;
    Blend blend;
    // Null draws with the graphic's own shader.
    Ref<VxGraphicsShader> shader;
    Bool useFramePixels = true;
    Bool antialiasing = false;
    // The frame pixels must be painted again.
    Bool dirty = true;
    Bool flipX = false;
    Bool flipY = false;
    Bool useColorTransform = false;

private:
    // Whether draw() takes the sprite's own steps for this object; found at its first draw.
    enum class Steps : uint8_t { UNKNOWN, SPRITE, OWN };
    Steps drawSteps_ = Steps::UNKNOWN;
    // The draw cache's sine and cosine are of an older angle. With the flags, in their padding.
    Bool angleChanged_ = true;

public:
    // Colour and alpha as drawing applies them; handed to the camera on every draw.
    VxOwnColorTransform colorTransform;

private:
    // What the draw keeps from one frame to the next. Standard layout, so that its extent is
    // known and prefetch() can ask for it whole. The frame, first, ends the draw's fields.
    struct DrawCache {
        // `frame` itself, or frameCopy_ (clipped or painted).
        Ref<VxFrame> frame;
        Float sinAngle = 0;
        Float cosAngle = 1;
    };
    static_assert(std::is_standard_layout_v<DrawCache>);
    DrawCache drawn_;

public:
    // Degrees between two tiles of a prerotated sheet; 0 when the sheet is not prerotated.
    Float bakedRotationAngle = 0;
    // The current frame painted with flips and colour transform (blit rendering, or when
    // asked for with useFramePixels).
    Ref<platform::BitmapData> framePixels;

protected:
    // Scratch of the draw (and of subclasses' draws and stamps), rewritten by each use.
    VxMatrix _matrix;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    platform::Rectangle _flashRect2;
    platform::Point _flashPointZero;

private:
    // Written by set_frame, set_frames and set_graphic only; the sprite holds one use of
    // its graphic.
    Ref<VxFrame> frame_;

public:
    Int numFrames = 0;

private:
    Ref<VxFramesCollection> frames_;
    VxGraphicUse graphic_;

public:
    VxDirectionFlags facing = VxDirectionFlags::RIGHT;
    // All 32 bits are kept; only red, green and blue tint.
    VxColor color = VxColor(0x00FFFFFFu);
    // In frame pixels; the sprite keeps the very rectangle it is given (rounded in place)
    // and does not return it to the pool.
    Ref<VxRect> clipRect;

private:
    // Tile rendering with frame pixels only: a graphic of framePixels.
    Ref<VxGraphic> frameGraphic_;
    // The sprite's own frame: `frame` clipped to clipRect, or the frame of the painted
    // pixels; kept and rewritten in place from one frame change to the next.
    Ref<VxFrame> frameCopy_;
    // Made by the first setFacingFlip: most sprites never flip by facing.
    std::unique_ptr<std::map<Int, FacingFlip>> facingFlip_;

protected:
    bool membersHeld() const override;
    // Whether the animation controller plays nothing, answered without reading it.
    bool animationIdle() const { return animation.get() == idleAnimation_; }

public:
    // [SECTION] Graphic and frames

    // The graphic through the cache: the whole image, or (animated) a grid of tiles of
    // width by height (0: the smaller side). A missing asset leaves the sprite as it was.
    virtual VxSprite* loadGraphic(const VxGraphicAsset& graphic, Bool animated = false, Int width = 0,
                                  Int height = 0, Bool unique = false,
                                  std::optional<String> key = std::nullopt);
    // A solid-colour graphic of the size.
    virtual VxSprite* makeGraphic(Int width, Int height, uint32_t color = 0xFFFFFFFFu, Bool unique = false,
                                  std::optional<String> key = std::nullopt);
    // Takes over the other sprite's frames, baked rotation, smoothing, animations and clip
    // rectangle.
    virtual VxSprite* loadGraphicFromSprite(VxSprite* sprite);
    // A prerotated sheet of the image (or of square tile `frame` of a one-row strip).
    // Throws when a strip is narrower than it is tall.
    virtual VxSprite* loadRotatedGraphic(const VxGraphicAsset& graphic, Int rotations = 16, Int frame = -1,
                                         Bool antialiasing = false, Bool autoBuffer = false,
                                         std::optional<String> key = std::nullopt);
    VxSprite* loadRotatedFrame(const Ref<VxFrame>& frame, Int rotations = 16, Bool antialiasing = false,
                               Bool autoBuffer = false);
    // Swaps the collection, keeping the frame index and the playing animation.
    VxSprite* setFrames(const Ref<VxFramesCollection>& frames, Bool saveAnimations = true);
    const Ref<VxFramesCollection>& get_frames() const { return frames_; }
    virtual Ref<VxFramesCollection> set_frames(const Ref<VxFramesCollection>& value);
    // The frame of the collection shown (see drawnFrame()).
    const Ref<VxFrame>& get_frame() const { return frame_; }
    // The frame that is drawn: get_frame() itself, or the sprite's own copy of it, clipped to
    // clipRect or painted (useFramePixels in tile rendering). Never write through it.
    const Ref<VxFrame>& drawnFrame() const { return drawn_.frame; }
    virtual Ref<VxFrame> set_frame(const Ref<VxFrame>& value);
    const Ref<VxGraphic>& get_graphic() const { return graphic_.get(); }
    // Takes a use of the new graphic, then gives back the old one's (which may destroy it).
    virtual Ref<VxGraphic> set_graphic(const Ref<VxGraphic>& value);
    void resetFrame();
    // Loads the engine's logo when there is no frame to draw.
    void checkEmptyFrame();
    // Called after new frames are set.
    virtual void graphicLoaded() {}
    // A plain sprite sharing this one's frames and graphic.
    virtual Ref<VxSprite> clone();

    // [SECTION] Geometry

    virtual void resetHelpers();
    void resetFrameSize();
    void resetSize();
    void resetSizeFromFrame();
    // Hitbox from the scaled frame; offset and origin follow.
    virtual void updateHitbox();
    // The scale that makes the frame this size; one size given keeps the aspect ratio.
    void setGraphicSize(Int width = 0, Int height = 0);
    void centerOffsets(Bool adjustPosition = false);
    void centerOrigin();
    Ref<VxPoint> getGraphicMidpoint(Ref<VxPoint> point = nullptr);
    // The area the sprite covers on the camera's screen (a pooled rectangle when none).
    virtual Ref<VxRect> getScreenBounds(Ref<VxRect> rect = nullptr, VxCamera* camera = nullptr);
    Ref<VxRect> getRotatedBounds(Ref<VxRect> rect = nullptr) override;

    // [SECTION] Facing and flips

    void setFacingFlip(VxDirectionFlags direction, Bool flipX, Bool flipY);
    virtual VxDirectionFlags set_facing(VxDirectionFlags value);
    virtual Bool set_flipX(Bool value);
    virtual Bool set_flipY(Bool value);
    // Whether the drawn frame is mirrored, frame and animation flips included.
    Bool checkFlipX() const;
    Bool checkFlipY() const;

    // [SECTION] Per frame

    void initVars() override;
    void update(Float elapsed) override;
    void updateAnimation(Float elapsed);
    Float set_angle(Float value) override;
    void draw() override;
    void prefetchOwn(Bool forDraw) const override;
    void prefetch(Bool forDraw) const override;
    Bool isOnScreen(VxCamera* camera = nullptr) override;
    // False in tile rendering.
    virtual Bool isSimpleRender(VxCamera* camera = nullptr);
    Bool isSimpleRenderBlit(VxCamera* camera = nullptr);
    void drawSimple(VxCamera* camera);
    virtual void drawComplex(VxCamera* camera);
    // The cached sine and cosine of angle, recomputed after an angle change only.
    void updateTrig();
    // Turns the matrix by the sprite's angle (through the cached sine and cosine).
    void rotateByAngle(VxMatrix& matrix) {
        updateTrig();
        matrix.rotateWithTrig(drawn_.cosAngle, drawn_.sinAngle);
    }
    // With paintPixels the frame pixels are painted in the tile method too.
    virtual void calcFrame(Bool paintPixels = false);
    virtual void drawFrame(Bool force = false);
    const Ref<platform::BitmapData>& updateFramePixels();
    Bool set_useFramePixels(Bool value);
    void destroy() override;

    // [SECTION] Colour, blending and pixels

    virtual Float set_alpha(Float value);
    virtual VxColor set_color(VxColor value);
    virtual void updateColorTransform();
    void setColorTransform(Float redMultiplier = 1, Float greenMultiplier = 1, Float blueMultiplier = 1,
                           Float alphaMultiplier = 1, Int redOffset = 0, Int greenOffset = 0,
                           Int blueOffset = 0, Int alphaOffset = 0);
    virtual Blend set_blend(Blend value);
    Bool set_antialiasing(Bool value) { return antialiasing = value; }
    // Rounds the rectangle in place, keeps it and cuts the drawn frame to it.
    virtual Ref<VxRect> set_clipRect(Ref<VxRect> value);
    // Draws the brush into this sprite's graphic (every sprite of the graphic shows it).
    virtual void stamp(VxSprite* brush, Int x = 0, Int y = 0);
    // The graphic's bitmap (the whole graphic, not the frame); null without a graphic.
    virtual Ref<platform::BitmapData> get_pixels();
    virtual Ref<platform::BitmapData> set_pixels(const Ref<platform::BitmapData>& bitmap);
    virtual std::optional<std::vector<Ref<VxPoint>>> replaceColor(uint32_t color, uint32_t newColor,
                                                                  Bool fetchPositions = false);
    // Whether the pixel under a world point is at least this opaque; scale, rotation and
    // origin are not taken into account. A weak point goes back to its pool.
    virtual Bool pixelsOverlapPoint(const Ref<VxPoint>& point, Int mask = 0xFF, VxCamera* camera = nullptr);

protected:
    // The class whose objects draw with the sprite's own steps (getScreenBounds, isOnScreen,
    // getScreenPosition, isSimpleRender, drawComplex), called directly, and an unturned frame
    // in one step. A class that overrides none of them says so by overriding this with
    // `return spriteStepsOf<Class>();`, which is checked when compiled; its subclasses take
    // the general steps unless they say so too. Asked once per object, at its first draw.
    virtual const std::type_info& spriteStepsClass() const { return typeid(VxSprite); }
    template <class Self>
    static const std::type_info& spriteStepsOf() {
        static_assert(std::is_base_of_v<VxSprite, Self> && overridesNoDrawStep<Self>(),
                      "a class that overrides a draw step cannot take the sprite's steps");
        return typeid(Self);
    }

    // For subclasses that replace the sprite's set-up with their own.
    VxSprite(SkipInitVars, Float x, Float y);
    // What this level adds to the object's set-up.
    void initSpriteVars();
    // Once per sprite, by both constructors, before any handle to the own points.
    void bindOwnPoints();

private:
    // Whether every draw step Self has is the sprite's (or the object's) own: a class that
    // declares one names itself in the step's member pointer type.
    template <class Self>
    static constexpr bool overridesNoDrawStep() {
        return std::is_same_v<decltype(&Self::getScreenBounds),
                              Ref<VxRect> (VxSprite::*)(Ref<VxRect>, VxCamera*)> &&
               std::is_same_v<decltype(&Self::isOnScreen), Bool (VxSprite::*)(VxCamera*)> &&
               std::is_same_v<decltype(&Self::getScreenPosition),
                              Ref<VxPoint> (VxObject::*)(Ref<VxPoint>, VxCamera*)> &&
               std::is_same_v<decltype(&Self::isSimpleRender), Bool (VxSprite::*)(VxCamera*)> &&
               std::is_same_v<decltype(&Self::drawComplex), void (VxSprite::*)(VxCamera*)>;
    }
    // Whether the draw likely takes the one step: for the prefetch hints, which need not be
    // exact.
    bool drawsInOneStep() const { return drawSteps_ == Steps::SPRITE && angle == 0; }
};

}  // namespace vexel
