#pragma once

#include <memory>
#include <optional>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "vexel/VxObject.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxColor.h"

namespace vexel {

class VxCamera;
class VxFrame;
class VxFramesCollection;

// The engine's visible object: a game object with the sprite's look (alpha, colour,
// facing, flips, blend, clipping) and geometry (offset, origin, scale, frame size).
// Graphics, frames and drawing come with the renderer; until then a sprite has no
// graphic and draws nothing.
class VxSprite : public VxObject {
    VX_PROPERTIES(VxSprite)
public:
    // Unset draws normally.
    using Blend = std::optional<platform::BlendMode>;

    explicit VxSprite(Float x = 0, Float y = 0);
    ~VxSprite() override;

    Float alpha = 1.0;
    VxDirectionFlags facing = VxDirectionFlags::RIGHT;
    Bool flipX = false;
    Bool flipY = false;
    VxColor color = VxColor(0xFFFFFFFF);
    Blend blend;
    // Drawing is clipped to it; the sprite does not return it to the pool.
    Ref<VxRect> clipRect;
    Ref<VxPoint> offset;
    Ref<VxPoint> origin;
    Ref<VxPoint> scale;
    Int frameWidth = 0;
    Int frameHeight = 0;
    Int numFrames = 0;
    // The frame must be rebuilt before it is drawn next.
    Bool dirty = true;
    Bool antialiasing = false;
    // Colour and alpha as the drawing applies them.
    std::unique_ptr<platform::ColorTransform> colorTransform;

    // [SECTION] Frames and animation
    // The sprite's named animations and current frame index; owned, destroyed with the sprite.
    Ref<VxAnimationController> animation;
    // The frame collection in use; written through set_frames.
    Ref<VxFramesCollection> frames;
    // The current frame of `frames`; written through set_frame.
    Ref<VxFrame> frame;
    // Degrees between two tiles of a prerotated sheet; 0 when the sheet is not prerotated.
    Float bakedRotationAngle = 0;
    // The sprite's own copy of `frame`: the frame that is drawn.
    Ref<VxFrame> _frame;

    // Drops every animation, then takes the collection and shows its first frame.
    virtual Ref<VxFramesCollection> set_frames(Ref<VxFramesCollection> value);
    // A null frame falls back to the collection's first frame.
    virtual Ref<VxFrame> set_frame(Ref<VxFrame> value);
    void resetFrameSize();
    // Motion, then animation.
    void update(Float elapsed) override;
    void updateAnimation(Float elapsed);
    // A change of angle updates the animation at once, so a prerotated sheet shows the tile
    // for the new angle.
    Float set_angle(Float value) override;

    void initVars() override;
    void draw() override;
    void destroy() override;

    virtual Float set_alpha(Float value);
    virtual VxColor set_color(VxColor value);
    virtual VxDirectionFlags set_facing(VxDirectionFlags value);
    virtual Bool set_flipX(Bool value);
    virtual Bool set_flipY(Bool value);
    virtual Blend set_blend(Blend value);
    virtual Ref<VxRect> set_clipRect(Ref<VxRect> value);
    virtual void updateColorTransform();

    // The sprite's bounds on the camera's screen (a pooled rectangle when none is given).
    virtual Ref<VxRect> getScreenBounds(Ref<VxRect> rect = nullptr, VxCamera* camera = nullptr);
    Ref<VxPoint> getGraphicMidpoint(Ref<VxPoint> point = nullptr);
    Bool isOnScreen(VxCamera* camera = nullptr) override;
    virtual Ref<VxSprite> clone();

protected:
    // For subclasses that replace the sprite's set-up with their own.
    VxSprite(SkipInitVars, Float x, Float y);
    // What this level adds to the object's set-up.
    void initSpriteVars();
};

}  // namespace vexel
