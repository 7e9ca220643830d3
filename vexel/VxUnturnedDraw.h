#pragma once

#include <cmath>

#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/math/VxMatrix.h"

// The one-step draw of unturned, unmirrored sprites in tile rendering, shared by the sprite
// and the classes that draw several frames that way (the bar): the bounds test of
// getScreenBounds, the place of getScreenPosition and the matrix of drawComplex from the same
// numbers, with the very expressions of those steps, and the quad handed to the batch as
// drawPixels does. Inline: it is the sprite's per-draw path.
namespace vexel::unturned {

// Where a sprite stands for a camera: getScreenPosition less the offset (the scroll not
// rounded), and whether the camera draws it pixel perfect.
struct Place {
    Float x = 0, y = 0;
    Bool pixelPerfect = false;
};

// The place of `s` for `camera`, or false when its screen bounds (the scroll rounded to whole
// pixels) miss the camera's view.
inline bool place(VxSprite& s, VxCamera& camera, Place& out) {
    const Float ox = s.origin->x, oy = s.origin->y;
    const Float sx = s.scale->x, sy = s.scale->y;
    const Float offsetX = s.offset->x, offsetY = s.offset->y;
    const Float factorX = s.scrollFactor->x, factorY = s.scrollFactor->y;
    const Float scrollX = camera.scroll->x, scrollY = camera.scroll->y;
    const Bool pixelPerfect = s.isPixelPerfectRender(&camera);

    Float bx = s.x, by = s.y;
    if (s.pixelPerfectPosition) {
        bx = num::floorInt(bx);
        by = num::floorInt(by);
    }
    const Float scaledOriginX = ox * sx, scaledOriginY = oy * sy;
    const Float roundedX = num::toInt(scrollX * factorX), roundedY = num::toInt(scrollY * factorY);
    bx += -roundedX - offsetX + ox - scaledOriginX;
    by += -roundedY - offsetY + oy - scaledOriginY;
    if (pixelPerfect) {
        bx = num::floorInt(bx);
        by = num::floorInt(by);
    }
    const Float bw = s.frameWidth * std::abs(sx), bh = s.frameHeight * std::abs(sy);
    if (!(bx + bw > camera.viewMarginX && bx < camera.width - camera.viewMarginX &&
          by + bh > camera.viewMarginY && by < camera.height - camera.viewMarginY))
        return false;

    Float px = s.pixelPerfectPosition ? num::floorInt(s.x) : s.x;
    Float py = s.pixelPerfectPosition ? num::floorInt(s.y) : s.y;
    px -= scrollX * factorX;
    py -= scrollY * factorY;
    px -= offsetX;
    py -= offsetY;
    out = {px, py, pixelPerfect};
    return true;
}

// drawComplex's matrix of a frame with its tile matrix: moved by -origin, scaled, then moved
// to (x, y), the place plus the origin.
inline VxMatrix matrixAt(const VxFrame& frame, const VxSprite& s, Float x, Float y) {
    const Float ox = s.origin->x, oy = s.origin->y;
    const Float sx = s.scale->x, sy = s.scale->y;
    const VxFrame::Matrix6& t = *frame.tileMatrix;
    return VxMatrix(t[0] * sx, t[1] * sy, t[2] * sx, t[3] * sy, (t[4] + -ox) * sx + x, (t[5] + -oy) * sy + y);
}

// drawPixels of `frame` through `m` into the camera's batch, with the sprite's colour, blend,
// smoothing and shader; `colored` and `offsets` describe the sprite's colour transform.
inline void addQuad(VxSprite& s, VxCamera& camera, VxFrame& frame, const VxMatrix& m, Bool colored,
                    Bool offsets) {
    VxGraphic* graphic = frame.parent.get();
    if (!graphic) return;
    VxDrawQuadsItem* item =
        camera.startQuadBatch(graphic, colored, offsets, s.blend, s.antialiasing, s.shader.get());
    if (item->finished && frame.frame)
        item->addFinishedQuad(*frame.frame, m, s.colorTransform->alphaMultiplier);
    else
        item->addQuad(&frame, m, s.colorTransform.get());
}

}  // namespace vexel::unturned
