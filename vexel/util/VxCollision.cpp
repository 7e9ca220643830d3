#include "vexel/util/VxCollision.h"

#include <cmath>
#include <numbers>

#include "platform/display/BitmapData.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxMath.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/util/VxBitmapDataPool.h"

namespace vexel {

using platform::BitmapData;

Ref<VxRect> VxCollision::boundsA = makeRef<VxRect>();
Ref<VxRect> VxCollision::boundsB = makeRef<VxRect>();
Ref<VxRect> VxCollision::intersect = makeRef<VxRect>();
VxMatrix VxCollision::matrixA;
VxMatrix VxCollision::matrixB;
VxMatrix VxCollision::testMatrix;
platform::Rectangle VxCollision::flashRect;

namespace {

// Reads alphas of the overlap inside one image: position (x0, y0) there, rows of the
// overlap's width. Pixels the image lacks read as 0.
struct AlphaReader {
    const uint32_t* pixels = nullptr;
    Int width = 0, height = 0, x0 = 0, y0 = 0;

    AlphaReader(const BitmapData* b, Int x, Int y) : x0(x), y0(y) {
        if (!b) return;
        pixels = b->data();
        width = b->get_width();
        height = b->get_height();
    }
    // The alpha at column x, row y of the overlap.
    Int at(Int x, Int y) const {
        const Int px = x0 + x, py = y0 + y;
        if (!pixels || px < 0 || py < 0 || px >= width || py >= height) return 0;
        return Int(pixels[size_t(py) * size_t(width) + size_t(px)] >> 24);
    }
};

// The sprite's frame turned and scaled as drawn, centred in a pooled canvas of its bounds.
// Only the overlap (VxCollision::flashRect, in canvas pixels) is cleared and drawn: nothing
// else of the canvas is read.
Ref<BitmapData> renderTransformed(VxSprite& sprite, const VxRect& bounds, const BitmapData* frame) {
    VxMatrix& m = VxCollision::testMatrix;
    m.identity();
    m.translate(-sprite.origin->x, -sprite.origin->y);
    m.rotate(sprite.angle * std::numbers::pi / 180);
    m.scale(sprite.scale->x, sprite.scale->y);
    m.translate(bounds.width * 0.5, bounds.height * 0.5);
    Ref<BitmapData> canvas = VxBitmapDataPool::get(num::floorInt(bounds.width), num::floorInt(bounds.height),
                                                   true, std::nullopt, false);
    canvas->fillRect(VxCollision::flashRect, 0);
    if (frame) canvas->draw(frame, &m, nullptr, platform::BlendMode::NORMAL, &VxCollision::flashRect);
    return canvas;
}

}  // namespace

Bool VxCollision::pixelPerfectCheck(VxSprite* contact, VxSprite* target, Int alphaTolerance,
                                    VxCamera* camera) {
    // Without a graphic there is no image to test (and drawing its frame would load the
    // placeholder logo in its place).
    if (!contact || !target || !contact->get_graphic() || !target->get_graphic()) return false;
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
    // The overlap as seen inside each image.
    const Int ax = num::toInt(-matrixA.tx), ay = num::toInt(-matrixA.ty);
    const Int bx = num::toInt(-matrixB.tx), by = num::toInt(-matrixB.ty);

    if (advanced) {
        flashRect.setTo(ax, ay, overlapWidth, overlapHeight);
        testA = renderTransformed(*contact, *boundsA, testA.get());
        flashRect.setTo(bx, by, overlapWidth, overlapHeight);
        testB = renderTransformed(*target, *boundsB, testB.get());
    }
    boundsA->set(ax, ay, overlapWidth, overlapHeight);
    boundsB->set(bx, by, overlapWidth, overlapHeight);

    // Every other pixel of the overlap (row after row) first, then the ones between, so a
    // large solid overlap is found after a few reads.
    const AlphaReader readA(testA.get(), ax, ay), readB(testB.get(), bx, by);
    const Int overlapPixels = overlapWidth * overlapHeight;
    Bool hit = false;
    for (Int first = 0; first < 2 && !hit; ++first) {
        Int x = first % overlapWidth, y = first / overlapWidth;
        for (Int p = first; p < overlapPixels; p += 2) {
            if (readA.at(x, y) >= alphaTolerance && readB.at(x, y) >= alphaTolerance) {
                hit = true;
                break;
            }
            x += 2;
            while (x >= overlapWidth) {
                x -= overlapWidth;
                ++y;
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
    if (VxG::renderTile()) target->drawFrame(true);
    const Ref<BitmapData>& pixels = target->framePixels;
    const uint32_t pixel =
        pixels ? pixels->getPixel32(num::floorInt(pointX - target->x), num::floorInt(pointY - target->y)) : 0;
    // The painted frame carries the sprite's colour transform, its alpha included, so the
    // pixel's alpha already counts the sprite's alpha once.
    return Int(pixel >> 24) >= alphaTolerance;
}

Ref<VxTypedGroup<VxTileblock>> VxCollision::createCameraWall(VxCamera* camera, Bool placeOutside, Int t,
                                                             Bool adjustWorldBounds) {
    auto walls = makeRef<VxTypedGroup<VxTileblock>>();
    if (!camera) return walls;
    const Float x = camera->x, y = camera->y;
    const Int w = camera->width, h = camera->height;
    auto at = [](Float v) { return num::floorInt(v); };
    Ref<VxTileblock> left, right, top, bottom;
    if (placeOutside) {
        left = makeRef<VxTileblock>(at(x - t), at(y + t), t, h - 2 * t);
        right = makeRef<VxTileblock>(at(x + w), at(y + t), t, h - 2 * t);
        top = makeRef<VxTileblock>(at(x - t), at(y - t), w + 2 * t, t);
        bottom = makeRef<VxTileblock>(at(x - t), at(y + h), w + 2 * t, t);
        if (adjustWorldBounds) VxG::worldBounds->set(x - t, y - t, w + 2 * t, h + 2 * t);
    } else {
        left = makeRef<VxTileblock>(at(x), at(y + t), t, h - 2 * t);
        right = makeRef<VxTileblock>(at(x + w - t), at(y + t), t, h - 2 * t);
        top = makeRef<VxTileblock>(at(x), at(y), w, t);
        bottom = makeRef<VxTileblock>(at(x), at(y + h - t), w, t);
        if (adjustWorldBounds) VxG::worldBounds->set(x, y, w, h);
    }
    for (const Ref<VxTileblock>& wall : {left, right, top, bottom}) walls->add(wall);
    return walls;
}

}  // namespace vexel
