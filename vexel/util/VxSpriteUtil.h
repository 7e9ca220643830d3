#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/DrawStyle.h"
#include "vexel/util/LineStyle.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel {

class VxCamera;
class VxFlicker;
class VxObject;
class VxSprite;
class VxTween;

// Operations on sprites and game objects: vector shapes drawn into a sprite's own bitmap,
// alpha masks and fills, keeping objects inside the game area or a camera's view, spacing
// objects in rows, and alpha fades and flicker.
//
// Every shape goes through one shared off-screen canvas (flashGfx): beginDraw clears it,
// the shape is drawn into it, endDraw renders it over the sprite's pixels (nothing is
// cleared first) and marks the sprite dirty. Coordinates of the shapes are pixels of the
// sprite's bitmap. A fill colour of 0 means no fill; colours carry their alpha in the top
// byte. Main thread only; a beginDraw .. endDraw sequence must not interleave with another.
class VxSpriteUtil {
public:
    using PositionCallback = std::function<void(VxObject*, Float, Float)>;

    // The shared canvas and its display object; made on first use, kept for the whole run.
    static platform::Sprite& flashGfxSprite();
    static platform::Graphics& flashGfx();

    // [SECTION] Drawing

    // Always stroked: the line style gets a white, 1-pixel default (written into it).
    static VxSprite* drawLine(VxSprite* sprite, Float startX, Float startY, Float endX, Float endY,
                              LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    // A quadratic curve, always stroked like drawLine.
    static VxSprite* drawCurve(VxSprite* sprite, Float startX, Float startY, Float controlX, Float controlY,
                               Float anchorX, Float anchorY, VxColor fillColor = 0u,
                               LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    // The other shapes are stroked only when a line style is given.
    static VxSprite* drawRect(VxSprite* sprite, Float x, Float y, Float width, Float height,
                              VxColor fillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                              DrawStyle* drawStyle = nullptr);
    static VxSprite* drawRoundRect(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                   Float ellipseWidth, Float ellipseHeight, VxColor fillColor = 0xFFFFFFFFu,
                                   LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static VxSprite* drawRoundRectComplex(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                          Float topLeftRadius, Float topRightRadius, Float bottomLeftRadius,
                                          Float bottomRightRadius, VxColor fillColor = 0xFFFFFFFFu,
                                          LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    // x or y of exactly -1 takes the frame's centre on that axis; a radius below 1 takes half
    // the frame's smaller side.
    static VxSprite* drawCircle(VxSprite* sprite, Float x = -1, Float y = -1, Float radius = -1,
                                VxColor fillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                DrawStyle* drawStyle = nullptr);
    static VxSprite* drawEllipse(VxSprite* sprite, Float x, Float y, Float width, Float height,
                                 VxColor fillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);
    // The triangle (x + height / 2, y), (x + height, y + height), (x, y + height).
    static VxSprite* drawTriangle(VxSprite* sprite, Float x, Float y, Float height,
                                  VxColor fillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                  DrawStyle* drawStyle = nullptr);
    // Lines from vertex to vertex in order; the outline is not closed (a fill closes the
    // area). No vertices draw nothing.
    static VxSprite* drawPolygon(VxSprite* sprite, const std::vector<Ref<VxPoint>>& vertices,
                                 VxColor fillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);

    // [SECTION] Canvas control

    // Clears the canvas, then sets the line style (when given) and the fill (unless 0).
    static void beginDraw(VxColor fillColor, LineStyle* lineStyle = nullptr);
    static VxSprite* endDraw(VxSprite* sprite, DrawStyle* drawStyle = nullptr);
    // Renders the canvas over the sprite's pixels with the draw style and marks the sprite
    // dirty. A sprite without a graphic gets nothing drawn.
    static VxSprite* updateSpriteGraphic(VxSprite* sprite, DrawStyle* drawStyle = nullptr);
    // Writes the absent defaults into the record (thickness 1, pixelHinting false, miterLimit
    // 3) and sets the canvas's stroke; an absent colour strokes black. Null does nothing.
    static void setLineStyle(LineStyle* lineStyle);
    // A record of thickness 1 and colour white, or the given record with those filled in.
    static LineStyle getDefaultLineStyle();
    static LineStyle& getDefaultLineStyle(LineStyle& lineStyle);

    // [SECTION] Bitmap operations

    // A copy of the source image carrying the mask image's alpha becomes output's pixels.
    // Null, with output untouched, when either cannot be resolved.
    static VxSprite* alphaMask(VxSprite* output, const VxGraphicAsset& source, const VxGraphicAsset& mask);
    // A copy of the sprite's pixels carrying the mask sprite's alpha over the sprite's hit box
    // size becomes output's pixels.
    static VxSprite* alphaMaskVxSprite(VxSprite* sprite, VxSprite* mask, VxSprite* output);
    // Fills the sprite's whole graphic bitmap.
    static VxSprite* fill(VxSprite* sprite, VxColor fillColor);

    // [SECTION] Placement

    // Moves a sprite that has left the game area to the opposite side.
    static VxSprite* screenWrap(VxSprite* sprite, Bool left = true, Bool right = true, Bool top = true,
                                Bool bottom = true);
    // Keeps the frame inside minX .. maxX, minY .. maxY; a maximum of 0 or less is the game
    // size. When the range is inverted the upper limit wins.
    static VxSprite* bound(VxSprite* sprite, Float minX = 0, Float maxX = 0, Float minY = 0, Float maxY = 0);
    // Pushes the sprite's screen bounds back inside the camera's view on the given edges (the
    // camera defaults to VxG.camera).
    static VxSprite* cameraBound(VxSprite* sprite, VxCamera* camera = nullptr,
                                 VxDirectionFlags edges = VxDirectionFlags::ANY);
    // Moves a sprite that has left the camera's view completely to the opposite side.
    static VxSprite* cameraWrap(VxSprite* sprite, VxCamera* camera = nullptr,
                                VxDirectionFlags edges = VxDirectionFlags::ANY);
    // Places the objects in a row and/or column from (startX, startY), each spacing apart
    // from the previous one's left/top edge (or, with spaceFromBounds, from its right/bottom
    // edge). An axis without a spacing keeps the objects' positions. position, when given,
    // places each object instead of its x and y setters.
    static void space(const std::vector<VxObject*>& objects, Float startX, Float startY,
                      std::optional<Float> horizontalSpacing = std::nullopt,
                      std::optional<Float> verticalSpacing = std::nullopt, Bool spaceFromBounds = false,
                      const PositionCallback& position = nullptr);
    template <class List>
    requires requires(const List& l) { l.begin()->get(); }
    static void space(const List& objects, Float startX, Float startY,
                      std::optional<Float> horizontalSpacing = std::nullopt,
                      std::optional<Float> verticalSpacing = std::nullopt, Bool spaceFromBounds = false,
                      const PositionCallback& position = nullptr) {
        std::vector<VxObject*> plain;
        plain.reserve(objects.size());
        for (const auto& o : objects) plain.push_back(o.get());
        space(plain, startX, startY, horizontalSpacing, verticalSpacing, spaceFromBounds, position);
    }

    // [SECTION] Effects

    // Tweens alpha to 1 over duration seconds (from 0 when resetAlpha is true).
    static VxSprite* fadeIn(VxSprite* sprite, Float duration = 1,
                            std::optional<Bool> resetAlpha = std::nullopt,
                            std::function<void(VxTween*)> onComplete = nullptr);
    // Tweens alpha to 0 over duration seconds.
    static VxSprite* fadeOut(VxSprite* sprite, Float duration = 1,
                             std::function<void(VxTween*)> onComplete = nullptr);
    static void alphaTween(VxSprite* sprite, Float value);
    static VxFlicker* flicker(VxObject* object, Float duration = 1, Float interval = 0.04,
                              Bool endVisibility = true, Bool forceRestart = true,
                              std::function<void(VxFlicker*)> completionCallback = nullptr,
                              std::function<void(VxFlicker*)> progressCallback = nullptr);
    static Bool isFlickering(VxObject* object);
    static VxObject* stopFlickering(VxObject* object);

private:
    static VxSprite* fadeTo(VxSprite* sprite, Float to, Float duration,
                            std::function<void(VxTween*)> onComplete);
};

}  // namespace vexel
