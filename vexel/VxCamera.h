#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include "vexel/VxBasic.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/VxCameraFollowStyle.h"
#include "vexel/VxCameraList.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxColor.h"

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
class Sprite;
class Graphics;
}  // namespace platform

namespace vexel {

class VxDrawBaseItem;
class VxDrawQuadsItem;
class VxDrawTrianglesItem;
class VxFrame;
class VxGraphic;
class VxGraphicsShader;
class VxObject;
class VxSprite;

// A view onto the game world: a rectangle of the window, the world position it looks at
// (scroll), a zoom, optional scroll bounds and a follow behaviour that moves the scroll
// toward a target each update; flash, fade and shake effects drawn over it.
//
// In the display list a camera is a root sprite (flashSprite) holding a clipping sprite
// (_scrollRect). In the tile render method that holds the canvas, and sprites drawn on the
// camera add quads to its draw stack: batch items that join only with the last item, and
// that render into the canvas's command list when the camera renders. In the blit method
// the clipping sprite shows a bitmap (buffer) that every draw paints into at once.
//
// The camera keeps a reference to its target; destroy drops it.
class VxCamera : public VxBasic {
    VX_PROPERTIES(VxCamera)
public:
    using Callback = std::function<void()>;
    using Blend = std::optional<platform::BlendMode>;

    // The zoom of cameras made without one; VxG.init sets it.
    static Float defaultZoom;

private:
    // The cameras that objects without their own list draw into; the camera front-end
    // keeps it (the same list as its defaults), a group's draw swaps it while it draws.
    static Ref<VxCameraList> _defaultCameras;

public:
    static const Ref<VxCameraList>& get_defaultCameras() { return _defaultCameras; }
    static const Ref<VxCameraList>& set_defaultCameras(const Ref<VxCameraList>& value) {
        return _defaultCameras = value;
    }

    // A width or height of 0 or less takes the game's size; a zoom of 0 the default zoom.
    explicit VxCamera(Int x = 0, Int y = 0, Int width = 0, Int height = 0, Float zoom = 0);
    ~VxCamera() override;

    // [SECTION] Geometry

    Float x = 0;
    Float y = 0;
    Int width = 0;
    Int height = 0;
    Float zoom = 0;
    // The zoom the camera was made with: the reference of the margins.
    Float initialZoom = 1;
    Float scaleX = 0;
    Float scaleY = 0;
    // The scale times the scale mode's scale.
    Float totalScaleX = 0;
    Float totalScaleY = 0;
    // World strip cut off on each side by zooming in (negative when zoomed out).
    Float viewMarginX = 0;
    Float viewMarginY = 0;
    // World position of the view's top-left corner at the initial zoom. The pooled points
    // of the camera are its own; destroy returns them.
    Ref<VxPoint> scroll;
    // Added after every follow step and removed before the next.
    Ref<VxPoint> scrollOffset;

private:
    Ref<VxPoint> _lastScrollOffset;

public:
    Bool pauseScrolling = false;
    std::optional<Float> minScrollX;
    std::optional<Float> maxScrollX;
    std::optional<Float> minScrollY;
    std::optional<Float> maxScrollY;

    // [SECTION] Following

    Ref<VxObject> target;
    std::optional<VxCameraFollowStyle> style;
    Ref<VxPoint> targetOffset;
    // Share of the remaining distance covered per 1/60 second; 60 / updateFramerate snaps.
    Float followLerp = 1;
    // Times the target's movement of one update, added ahead of it (sprite targets only).
    Ref<VxPoint> followLead;
    // In view coordinates; none follows the target's midpoint exactly.
    Ref<VxRect> deadzone;

private:
    Ref<VxPoint> _scrollTarget;
    Ref<VxPoint> _lastTargetPosition;
    Ref<VxPoint> _point;

public:
    // Kept for the camera's owners; the camera never reads it.
    Float targetZoom = 0;

    // [SECTION] Look

    VxColor bgColor = VxColor(0xFF000000);
    Bool useBgAlphaBlending = false;
    Bool pixelPerfectRender = false;
    Float alpha = 1;
    Float angle = 0;
    VxColor color = VxColor(0xFFFFFFFF);
    Bool antialiasing = false;
    // Skew angles in degrees, applied by updateCanvas.
    Ref<VxPoint> skew;
    Bool filtersEnabled = true;

private:
    Ref<VxCameraFilters> _filters;

public:
    // [SECTION] Display objects

    // The camera in the display list; null once destroyed.
    Ref<platform::Sprite> flashSprite;
    // What the frame's drawing goes into (tile method).
    Ref<platform::Sprite> canvas;

private:
    // The clipping sprite inside flashSprite, holding the canvas or the flash bitmap.
    Ref<platform::Sprite> _scrollRect;
    Ref<VxPoint> _flashOffset;
    VxMatrix _canvasMatrix;
    VxMatrix _helperMatrix;
    // (0, 0, width, height), against which triangles are culled.
    Ref<VxRect> _bounds;

    // [SECTION] Draw stack (tile method)

    // The items of this frame in the order they were added, chained through next.
    Ref<VxDrawBaseItem> _headOfDrawStack;
    // The last item added: the only one a new draw may join.
    Ref<VxDrawBaseItem> _currentDrawItem;
    // The newest item of each kind, chained newest first through nextTyped.
    Ref<VxDrawQuadsItem> _headTiles;
    Ref<VxDrawTrianglesItem> _headTriangles;
    // Free lists shared by all cameras, chained through nextTyped.
    static Ref<VxDrawQuadsItem> _storageTilesHead;
    static Ref<VxDrawTrianglesItem> _storageTrianglesHead;

public:
    // [SECTION] Blit method

    // The camera's picture, width by height.
    Ref<platform::BitmapData> buffer;
    // A sprite whose pixels are the buffer.
    Ref<VxSprite> screen;

private:
    // Shows the buffer inside the clipping sprite.
    Ref<platform::Bitmap> _flashBitmap;
    // Scratch of blended fills, width by height.
    Ref<platform::BitmapData> _fill;
    platform::Rectangle _flashRect;
    platform::Point _flashPoint;
    platform::Point _helperPoint;
    VxMatrix _blitMatrix;
    // Zoomed out past the initial zoom: draws go through the blit matrix.
    Bool _useBlitMatrix = false;

public:
    static std::vector<Float>& get_drawVertices();
    static const Ref<platform::Sprite>& get_trianglesSprite();
    static const Ref<VxPoint>& get_renderPoint();
    static const Ref<VxRect>& get_renderRect();

private:
    // [SECTION] Effects

    VxColor _fxFlashColor = VxColor(0u);
    Float _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    Float _fxFlashAlpha = 0;
    Float _fxFadeDuration = 0;
    Bool _fxFadeIn = false;
    Float _fxFadeAlpha = 0;
    Float _fxShakeIntensity = 0;
    Float _fxShakeDuration = 0;
    VxColor _fxFadeColor = VxColor(0u);
    Callback _fxFadeComplete;
    Callback _fxShakeComplete;
    VxAxes _fxShakeAxes = VxAxes::XY;

public:
    // The effects' state: the flash's strength (1 at the start, 0 or less once over), colour
    // and duration; the fade's cover (0..1), direction and duration (0 when none runs); the
    // shake's intensity and the seconds it has left.
    Float get_fxFlashAlpha() const { return _fxFlashAlpha; }
    VxColor get_fxFlashColor() const { return _fxFlashColor; }
    Float get_fxFlashDuration() const { return _fxFlashDuration; }
    Float get_fxFadeAlpha() const { return _fxFadeAlpha; }
    Bool get_fxFadeIn() const { return _fxFadeIn; }
    Float get_fxFadeDuration() const { return _fxFadeDuration; }
    Float get_fxShakeIntensity() const { return _fxShakeIntensity; }
    Float get_fxShakeDuration() const { return _fxShakeDuration; }

    // [SECTION] Properties

    Float set_x(Float value);
    Float set_y(Float value);
    // Ignored when 0 or less or unchanged; returns the argument.
    Int set_width(Int value);
    Int set_height(Int value);
    // 0 is the default zoom.
    Float set_zoom(Float value);
    // Stored clamped to 0..1; the display object gets the value as given.
    Float set_alpha(Float value);
    Float set_angle(Float value);
    VxColor set_color(VxColor value);
    Bool set_antialiasing(Bool value);
    Bool set_visible(Bool value) override;
    // Clamped to 0 .. 60 / updateFramerate.
    Float set_followLerp(Float value);

    Float get_viewMarginLeft() const { return viewMarginX; }
    Float get_viewMarginTop() const { return viewMarginY; }
    Float get_viewMarginRight() const { return width - viewMarginX; }
    Float get_viewMarginBottom() const { return height - viewMarginY; }
    Float get_viewWidth() const { return width - 2 * viewMarginX; }
    Float get_viewHeight() const { return height - 2 * viewMarginY; }
    Float get_viewX() const { return scroll->x + viewMarginX; }
    Float get_viewY() const { return scroll->y + viewMarginY; }
    Float get_viewLeft() const { return get_viewX(); }
    Float get_viewTop() const { return get_viewY(); }
    Float get_viewRight() const { return scroll->x + width - viewMarginX; }
    Float get_viewBottom() const { return scroll->y + height - viewMarginY; }
    Float get_viewOffsetX() const { return viewMarginX; }
    Float set_viewOffsetX(Float value) { return viewMarginX = value; }
    Float get_viewOffsetY() const { return viewMarginY; }
    Float set_viewOffsetY(Float value) { return viewMarginY = value; }
    Float get_viewOffsetWidth() const { return width - viewMarginX; }
    Float get_viewOffsetHeight() const { return height - viewMarginY; }

    // [SECTION] Geometry and scrolling

    void setPosition(Float x = 0, Float y = 0);
    void setSize(Int width, Int height);
    // The effective zoom on each axis; zoom itself is left as it is.
    void setScale(Float x, Float y);
    void onResize();
    void calcMarginX();
    void calcMarginY();
    void calcOffsetX() { calcMarginX(); }
    void calcOffsetY() { calcMarginY(); }
    // The visible area in the camera's own view space (a pooled rectangle when none).
    Ref<VxRect> getViewMarginRect(Ref<VxRect> rect = nullptr);
    Ref<VxRect> getViewRect(Ref<VxRect> rect = nullptr) { return getViewMarginRect(std::move(rect)); }
    // In camera coordinates, scroll not applied; strict on all four sides. A weak point
    // or rectangle goes back to its pool.
    Bool containsPoint(const Ref<VxPoint>& point, Float width = 0, Float height = 0);
    Bool containsRect(const Ref<VxRect>& rect);
    // Centres the view on the point (put back when weak).
    void focusOn(const Ref<VxPoint>& point);
    // Keeps the scroll inside the bounds, widened by the margins of the current zoom.
    void updateScroll();
    void setScrollBounds(std::optional<Float> smallestX, std::optional<Float> largestX,
                         std::optional<Float> smallestY, std::optional<Float> largestY);
    void setScrollBoundsRect(Float x = 0, Float y = 0, Float width = 0, Float height = 0,
                             Bool updateWorld = false);
    // The scroll bounds, then the target and its deadzone; scroll, zoom, style, lerp and
    // effects stay.
    VxCamera* copyFrom(VxCamera* camera);

    // [SECTION] Following

    // A lerp left out snaps (60 / updateFramerate).
    void follow(const Ref<VxObject>& target, VxCameraFollowStyle style = VxCameraFollowStyle::LOCKON,
                std::optional<Float> lerp = std::nullopt);
    void updateFollow();
    void snapToTarget();

    // [SECTION] Effects

    void flash(VxColor color = VxColor(0xFFFFFFFFu), Float duration = 1, Callback onComplete = nullptr,
               Bool force = false);
    void fade(VxColor color = VxColor(0xFF000000u), Float duration = 1, Bool fadeIn = false,
              Callback onComplete = nullptr, Bool force = false);
    void shake(Float intensity = 0.05, Float duration = 0.5, Callback onComplete = nullptr, Bool force = true,
               VxAxes axes = VxAxes::XY);
    // Ends every effect at once; no callback runs.
    void stopFX();
    void updateFlash(Float elapsed);
    void updateFade(Float elapsed);
    void updateShake(Float elapsed);
    void completeFade();
    // The flash, then the fade, over everything drawn this frame.
    void drawFX();

    // [SECTION] Drawing

    // Follow, effects, the display objects, shake.
    void update(Float elapsed) override;

    // The quad item to add to: the last item when it is a quad item of this graphic with
    // the same flags, blend, smoothing and shader, else a new one pushed on the stack.
    // Shaders with a batch shader count as that shader (their quads carry their values), and
    // a quad without a shader joins a shared batch that draws plain quads (VxBatchShader).
    VxDrawQuadsItem* startQuadBatch(VxGraphic* graphic, Bool colored, Bool hasColorOffsets = false,
                                    const Blend& blend = std::nullopt, Bool smooth = false,
                                    VxGraphicsShader* shader = nullptr);
    // The same for triangles; a draw that passes no hasColorOffsets never joins. Triangle
    // items are drawn with their graphic's bitmap fill and default blending: the blend and
    // shader take no part.
    VxDrawTrianglesItem* startTrianglesBatch(VxGraphic* graphic, Bool smoothing = false,
                                             Bool isColored = false, const Blend& blend = std::nullopt,
                                             std::optional<Bool> hasColorOffsets = std::nullopt,
                                             VxGraphicsShader* shader = nullptr);
    VxDrawTrianglesItem* getNewDrawTrianglesItem(VxGraphic* graphic, Bool smoothing = false,
                                                 Bool isColored = false,
                                                 std::optional<Bool> hasColorOffsets = std::nullopt);
    // One frame through the matrix: a quad of the frame's graphic (tile), or the pixels
    // drawn into the buffer (blit).
    void drawPixels(VxFrame* frame, platform::BitmapData* pixels, const VxMatrix& matrix,
                    const platform::ColorTransform* transform = nullptr, const Blend& blend = std::nullopt,
                    Bool smoothing = false, VxGraphicsShader* shader = nullptr);
    // One frame moved to the point.
    void copyPixels(VxFrame* frame, platform::BitmapData* pixels, const platform::Rectangle* sourceRect,
                    const platform::Point& destPoint, const platform::ColorTransform* transform = nullptr,
                    const Blend& blend = std::nullopt, Bool smoothing = false,
                    VxGraphicsShader* shader = nullptr);
    // Textured triangles in camera space, moved by position (the origin when null; put
    // back when weak); dropped when they lie wholly outside the camera.
    void drawTriangles(VxGraphic* graphic, const std::vector<Float>& vertices,
                       const std::vector<Int>& indices, const std::vector<Float>& uvtData,
                       const std::vector<Int>* colors = nullptr, const Ref<VxPoint>& position = nullptr,
                       const Blend& blend = std::nullopt, Bool repeat = false, Bool smoothing = false,
                       const platform::ColorTransform* transform = nullptr,
                       VxGraphicsShader* shader = nullptr);
    // The first item of this frame's stack; the rest follow through next.
    VxDrawBaseItem* get_drawStack() const { return _headOfDrawStack.get(); }
    // Every item of the stack back to its free list.
    void clearDrawStack();
    // Every item renders into the canvas, in the order they were added.
    void render();
    // Blit method: a new buffer when the size changed, and the blit matrix.
    void checkResize();
    void updateBlitMatrix();
    // Fills the view with a colour. Tile: a rectangle one unit larger than the view on
    // every side (nothing when fxAlpha is 0). Blit: blended over the buffer, or replacing
    // it without blendAlpha.
    void fill(VxColor color, Bool blendAlpha = true, Float fxAlpha = 1.0,
              platform::Graphics* graphics = nullptr);
    // Stores the list itself.
    void setFilters(const Ref<VxCameraFilters>& filters) { _filters = filters; }
    // The filters set, or null.
    const Ref<VxCameraFilters>& get_filters() const { return _filters; }
    void updateCanvas();
    // Adds a skew (degrees) to the matrix in place.
    static VxMatrix& skewMatrix(VxMatrix& matrix, Float skewX = 0, Float skewY = 0);
    // Places a display object of the world as this camera shows it.
    platform::DisplayObject* transformObject(platform::DisplayObject* object);
    // World-minus-scroll coordinates into the buffer (blit method); the tile method leaves
    // them as they are.
    const Ref<VxRect>& transformRect(const Ref<VxRect>& rect);
    const Ref<VxPoint>& transformPoint(const Ref<VxPoint>& point);
    const Ref<VxPoint>& transformVector(const Ref<VxPoint>& point);

    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();

    void destroy() override;
};

}  // namespace vexel
