#pragma once

#include <memory>
#include <optional>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "vexel/VxObject.h"
#include "vexel/util/VxColor.h"

namespace vexel {

class VxCamera;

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
