#pragma once

#include "vexel/VxBasic.h"
#include "vexel/VxCameraList.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxColor.h"

namespace platform {
class Sprite;
class Graphics;
}  // namespace platform

namespace vexel {

// A view onto the game world: a rectangle of the window, the world position it looks at
// (scroll), a zoom and a background colour. In the display list a camera is a root sprite
// (flashSprite) holding a clipping sprite that holds the canvas the frame is drawn on.
// Following, effects and the draw batches come with the renderer; this is the view's
// geometry and its background fill.
class VxCamera : public VxBasic {
    VX_PROPERTIES(VxCamera)
public:
    // The zoom of cameras made without one; VxG.init sets it.
    static Float defaultZoom;
    // The cameras that objects without their own list draw into; the camera front-end
    // keeps it (the same list as its defaults), a group's draw swaps it while it draws.
    static Ref<VxCameraList> _defaultCameras;
    static const Ref<VxCameraList>& get_defaultCameras() { return _defaultCameras; }
    static const Ref<VxCameraList>& set_defaultCameras(const Ref<VxCameraList>& value) {
        return _defaultCameras = value;
    }

    // A width or height of 0 or less takes the game's size; a zoom of 0 the default zoom.
    explicit VxCamera(Int x = 0, Int y = 0, Int width = 0, Int height = 0, Float zoom = 0);
    ~VxCamera() override;

    Float x = 0;
    Float y = 0;
    Int width = 0;
    Int height = 0;
    Float zoom = 0;
    Float initialZoom = 1;
    Float scaleX = 0;
    Float scaleY = 0;
    Float totalScaleX = 0;
    Float totalScaleY = 0;
    // World strip cut off on each side by zooming in (negative when zoomed out).
    Float viewMarginX = 0;
    Float viewMarginY = 0;
    // World position of the view's top-left corner; owned, from the point pool.
    Ref<VxPoint> scroll;
    Float targetZoom = 0;
    VxColor bgColor = VxColor(0xFF000000);
    Bool useBgAlphaBlending = false;
    Bool pixelPerfectRender = false;
    Float alpha = 1;
    Float angle = 0;
    VxColor color = VxColor(0xFFFFFFFF);
    Bool antialiasing = false;
    Bool filtersEnabled = true;

    // The camera in the display list; null once destroyed.
    Ref<platform::Sprite> flashSprite;
    Ref<platform::Sprite> _scrollRect;
    // What the frame's drawing goes into (tile method).
    Ref<platform::Sprite> canvas;

    Float set_x(Float value);
    Float set_y(Float value);
    // Ignored when 0 or less or unchanged; returns the argument.
    Int set_width(Int value);
    Int set_height(Int value);
    Float set_zoom(Float value);
    Float set_alpha(Float value);
    Float set_angle(Float value);
    VxColor set_color(VxColor value);
    Bool set_antialiasing(Bool value);
    Bool set_visible(Bool value) override;

    void setPosition(Float x = 0, Float y = 0);
    void setSize(Int width, Int height);
    void setScale(Float x, Float y);
    void onResize();

    Float get_viewMarginLeft() const { return viewMarginX; }
    Float get_viewMarginTop() const { return viewMarginY; }
    Float get_viewMarginRight() const { return width - viewMarginX; }
    Float get_viewMarginBottom() const { return height - viewMarginY; }
    Float get_viewWidth() const { return width - 2 * viewMarginX; }
    Float get_viewHeight() const { return height - 2 * viewMarginY; }
    Float get_viewX() const;
    Float get_viewY() const;
    Float get_viewRight() const;
    Float get_viewBottom() const;

    // The visible area in the camera's own view space (a pooled rectangle when none).
    Ref<VxRect> getViewMarginRect(Ref<VxRect> rect = nullptr);
    Ref<VxRect> getViewRect(Ref<VxRect> rect = nullptr) { return getViewMarginRect(std::move(rect)); }
    // Strict on all four sides; a weak point goes back to its pool.
    Bool containsPoint(const Ref<VxPoint>& point, Float width = 0, Float height = 0);
    Bool containsRect(const Ref<VxRect>& rect);

    void update(Float elapsed) override;
    // The blit method's buffer check; nothing to do in the tile method.
    void checkResize();
    void clearDrawStack();
    // Tile method: a filled rectangle over the view, one unit larger on every side;
    // nothing when the effect alpha is 0.
    void fill(VxColor color, Bool blendAlpha = true, Float fxAlpha = 1.0,
              platform::Graphics* graphics = nullptr);
    void render();
    void drawFX();
    // The tile method leaves the rectangle as it is.
    const Ref<VxRect>& transformRect(const Ref<VxRect>& rect);

    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();
    void calcMarginX();
    void calcMarginY();

    void destroy() override;

private:
    Float _flashOffsetX = 0;
    Float _flashOffsetY = 0;
};

}  // namespace vexel
