#pragma once

#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxRect.h"

namespace vexel {

class VxCamera;
class VxSprite;
class VxTileblock;

// Collision tests on pixels rather than hit boxes. The scratch rectangles and matrices are
// shared by every call (so a check is not re-entrant; main thread only); transformed frames
// are rendered into canvases borrowed from VxBitmapDataPool, so a warm check creates no
// bitmap.
class VxCollision {
public:
    // Screen bounds of the two sprites of the last check, then the overlap inside each.
    static Ref<VxRect> boundsA;
    static Ref<VxRect> boundsB;
    // The overlap of the two screen bounds.
    static Ref<VxRect> intersect;
    // The overlap's offset inside each sprite's bounds (their translation).
    static VxMatrix matrixA;
    static VxMatrix matrixB;
    // Renders a rotated or scaled frame.
    static VxMatrix testMatrix;
    // The overlap inside a canvas of a rotated or scaled frame: the part cleared and drawn.
    static platform::Rectangle flashRect;

    // Whether the two sprites, as drawn on the camera (VxG.camera when null), share a screen
    // pixel where both alphas are at least alphaTolerance; angle and scale are honoured. A
    // null sprite or one without a graphic never collides; pixels that a frame bitmap lacks
    // count as alpha 0.
    static Bool pixelPerfectCheck(VxSprite* contact, VxSprite* target, Int alphaTolerance = 1,
                                  VxCamera* camera = nullptr);
    // Whether the world point lies inside the sprite's hit box (edges included) on a frame
    // pixel at least alphaTolerance opaque, the sprite's alpha counted (a pixel of alpha 200
    // on a sprite of alpha 0.5 counts as 100). Scale and rotation are not taken into account.
    static Bool pixelPerfectPointCheck(Int pointX, Int pointY, VxSprite* target, Int alphaTolerance = 1);
    // Four solid tile blocks thickness pixels thick along the camera's edges, outside it or
    // just inside, in a new group in the order left, right, top, bottom; the side walls
    // leave thickness free at both ends. With adjustWorldBounds, VxG.worldBounds becomes the
    // area the walls enclose (outside) or the camera's own (inside). Nothing is added to a
    // state.
    static Ref<VxTypedGroup<VxTileblock>> createCameraWall(VxCamera* camera, Bool placeOutside, Int thickness,
                                                           Bool adjustWorldBounds = false);
};

}  // namespace vexel
