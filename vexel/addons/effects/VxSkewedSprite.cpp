/*
 * Draws a sprite through a matrix built anew on every complex draw: frame, origin, scale, then
 * either the caller's matrix or rotation followed by skew, and last the screen position.
 * isSimpleRender decides when the plain blit path may be used instead.
 */
#include "vexel/addons/effects/VxSkewedSprite.h"

#include <cmath>
#include <numbers>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxSkewedSprite::VxSkewedSprite(Float x, Float y, const VxGraphicAsset& graphic) : VxSprite(x, y, graphic) {
    skew = VxPoint::get(0, 0);
}

void VxSkewedSprite::updateSkewMatrix() {
    _skewMatrix.identity();
    if (skew->x != 0 || skew->y != 0) {
        // The tangent turns an angle into a shear factor: a skew x of 45 degrees gives c = 1, so
        // each unit down moves a point one unit sideways.
        _skewMatrix.b = std::tan(skew->y * std::numbers::pi / 180);
        _skewMatrix.c = std::tan(skew->x * std::numbers::pi / 180);
    }
}

Bool VxSkewedSprite::isSimpleRender(VxCamera* camera) {
    if (!VxG::renderBlit()) return false;
    // The simple path knows nothing of skew or transformMatrix, so either one forces drawComplex.
    return isSimpleRenderBlit(camera) && skew->x == 0 && skew->y == 0 && !matrixExposed;
}

void VxSkewedSprite::drawComplex(VxCamera* camera) {
    drawnFrame()->prepareMatrix(_matrix, FrameAngle::ANGLE_NONE, checkFlipX(), checkFlipY());
    // Moves the origin to 0,0 so that scale, rotation and skew pivot around it; it is added back
    // to the position below.
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    if (matrixExposed) {
        _matrix.concat(transformMatrix);
    } else {
        // A positive bakedRotationAngle means the rotation is already in the frames, and turning
        // the matrix too would apply it twice.
        if (bakedRotationAngle <= 0 && angle != 0) {
            rotateByAngle(_matrix);
        }
        updateSkewMatrix();
        _matrix.concat(_skewMatrix);
    }
    // The draw pass left the screen position less the offset in the scratch point.
    VxPoint& p = *_point;
    p.x += origin->x;
    p.y += origin->y;
    if (isPixelPerfectRender(camera)) {
        p.x = std::floor(p.x);
        p.y = std::floor(p.y);
    }
    _matrix.translate(p.x, p.y);
    camera->drawPixels(drawnFrame().get(), framePixels.get(), _matrix, colorTransform.get(), blend,
                       antialiasing, shader.get());
}

void VxSkewedSprite::destroy() {
    skew = VxDestroyUtil::put(std::move(skew));
    VxSprite::destroy();
}

const VxPropertyRegistry& VxSkewedSprite::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.effects.VxSkewedSprite", &VxSprite::staticProperties(),
                               &vxToParent<VxSkewedSprite, VxSprite>);
        VxPropertyRegistry::Builder<VxSkewedSprite>(reg)
            .object<VxPoint>("skew", &VxSkewedSprite::skew)
            .field("matrixExposed", &VxSkewedSprite::matrixExposed);
        return reg;
    }();
    return r;
}

}  // namespace vexel
