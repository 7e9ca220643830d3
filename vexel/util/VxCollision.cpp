#include "vexel/util/VxCollision.h"

#include <cmath>
#include <numbers>

#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxMath.h"
#include "vexel/util/VxBitmapDataPool.h"

namespace vexel {

using platform::BitmapData;

Ref<VxRect> VxCollision::boundsA = makeRef<VxRect>();
Ref<VxRect> VxCollision::boundsB = makeRef<VxRect>();
Ref<VxRect> VxCollision::intersect = makeRef<VxRect>();
VxMatrix VxCollision::matrixA;
VxMatrix VxCollision::matrixB;
VxMatrix VxCollision::testMatrix;

namespace {

// The alpha of pixel p of the w-wide area at (x0, y0); 0 for a pixel the bitmap lacks.
inline Int alphaAt(const BitmapData* b, Int x0, Int y0, Int w, Int p) {
    if (!b) return 0;
    const Int x = x0 + p % w, y = y0 + p / w;
    if (x < 0 || y < 0 || x >= b->get_width() || y >= b->get_height()) return 0;
    return Int(b->data()[size_t(y) * size_t(b->get_width()) + size_t(x)] >> 24);
}

// The sprite's frame turned and scaled as drawn, centred in a pooled canvas of its bounds.
Ref<BitmapData> renderTransformed(VxSprite& sprite, const VxRect& bounds, const BitmapData* frame) {
    VxMatrix& m = VxCollision::testMatrix;
    m.identity();
    m.translate(-sprite.origin->x, -sprite.origin->y);
    m.rotate(sprite.angle * std::numbers::pi / 180);
    m.scale(sprite.scale->x, sprite.scale->y);
    m.translate(bounds.width * 0.5, bounds.height * 0.5);
    Ref<BitmapData> canvas =
        VxBitmapDataPool::get(num::floorInt(bounds.width), num::floorInt(bounds.height), true, 0u, false);
    if (frame) canvas->draw(frame, &m);
    return canvas;
}

}  // namespace

Bool VxCollision::pixelPerfectCheck(VxSprite* contact, VxSprite* target, Int alphaTolerance,
                                    VxCamera* camera) {
    // Without a graphic there is no image to test (and drawing its frame would load the
    // placeholder logo in its place).
    if (!contact || !target || !contact->graphic || !target->graphic) return false;
    const Bool advanced = contact->angle != 0 || target->angle != 0 || contact->scale->x != 1 ||
                          contact->scale->y != 1 || target->scale->x != 1 || target->scale->y != 1;

    contact->getScreenBounds(boundsA, camera);
    target->getScreenBounds(boundsB, camera);
    intersect->set(0, 0, 0, 0);
    boundsA->intersection(boundsB, intersect);
    if (intersect->width == 0 || intersect->height == 0 || intersect->width < 1 || intersect->height < 1)
        return false;

    matrixA.identity();
    matrixA.translate(-(intersect->x - boundsA->x), -(intersect->y - boundsA->y));
    matrixB.identity();
    matrixB.translate(-(intersect->x - boundsB->x), -(intersect->y - boundsB->y));

    contact->drawFrame(true);
    target->drawFrame(true);
    Ref<BitmapData> testA = contact->framePixels;
    Ref<BitmapData> testB = target->framePixels;

    const Int overlapWidth = num::toInt(intersect->width);
    const Int overlapHeight = num::toInt(intersect->height);

    if (advanced) {
        testA = renderTransformed(*contact, *boundsA, testA.get());
        testB = renderTransformed(*target, *boundsB, testB.get());
    }

    boundsA->set(num::toInt(-matrixA.tx), num::toInt(-matrixA.ty), overlapWidth, overlapHeight);
    boundsB->set(num::toInt(-matrixB.tx), num::toInt(-matrixB.ty), overlapWidth, overlapHeight);
    const Int ax = num::toInt(boundsA->x), ay = num::toInt(boundsA->y);
    const Int bx = num::toInt(boundsB->x), by = num::toInt(boundsB->y);

    // Every other pixel first, then the ones between, so a large solid overlap is found
    // after a few reads.
    const Int overlapPixels = overlapWidth * overlapHeight;
    Bool hit = false;
    for (Int first = 0; first < 2 && !hit; ++first) {
        for (Int p = first; p < overlapPixels; p += 2) {
            if (alphaAt(testA.get(), ax, ay, overlapWidth, p) >= alphaTolerance &&
                alphaAt(testB.get(), bx, by, overlapWidth, p) >= alphaTolerance) {
                hit = true;
                break;
            }
        }
    }

    if (advanced) {
        VxBitmapDataPool::put(testA);
        VxBitmapDataPool::put(testB);
    }
    return hit;
}

Bool VxCollision::pixelPerfectPointCheck(Int pointX, Int pointY, VxSprite* target, Int alphaTolerance) {
    if (!target) return false;
    if (!VxMath::pointInCoordinates(pointX, pointY, std::floor(target->x), std::floor(target->y),
                                    num::toInt(target->get_width()), num::toInt(target->get_height())))
        return false;
    if (VxG::renderTile) target->drawFrame(true);
    const Ref<BitmapData>& pixels = target->framePixels;
    const uint32_t pixel =
        pixels ? pixels->getPixel32(num::floorInt(pointX - target->x), num::floorInt(pointY - target->y)) : 0;
    // The painted frame carries the sprite's colour transform, its alpha included, so the
    // pixel's alpha already counts the sprite's alpha once.
    return Int(pixel >> 24) >= alphaTolerance;
}

}  // namespace vexel
