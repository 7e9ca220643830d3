/*
 * Fills and tests the multiplier and offset halves of a caller's colour transform. The setters
 * overwrite the four fields of one half in place, leave the other half alone and return the same
 * object, so calls can be nested. The tests compare with the neutral values, 1 for a multiplier
 * and 0 for an offset.
 */
#pragma once

#include "platform/geom/ColorTransform.h"
#include "vexel/VxTypes.h"

namespace vexel {

// Questions and fills on the platform's colour transform, as sprites and cameras ask them.
class VxColorTransformUtil {
public:
    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, Float red,
                                                    Float green, Float blue, Float alpha) {
        transform.redMultiplier = red;
        transform.greenMultiplier = green;
        transform.blueMultiplier = blue;
        transform.alphaMultiplier = alpha;
        return transform;
    }

    static platform::ColorTransform& setOffsets(platform::ColorTransform& transform, Int red, Int green,
                                                Int blue, Int alpha) {
        transform.redOffset = red;
        transform.greenOffset = green;
        transform.blueOffset = blue;
        transform.alphaOffset = alpha;
        return transform;
    }

    // The comparison is exact, so 0.999 already counts as a multiplier. Alpha is ignored: RGB at 1
    // with alpha 0.5 gives false here and true in hasRGBAMultipliers.
    static Bool hasRGBMultipliers(const platform::ColorTransform& t) {
        return t.redMultiplier != 1 || t.greenMultiplier != 1 || t.blueMultiplier != 1;
    }
    static Bool hasRGBAMultipliers(const platform::ColorTransform& t) {
        return hasRGBMultipliers(t) || t.alphaMultiplier != 1;
    }
    static Bool hasRGBOffsets(const platform::ColorTransform& t) {
        return t.redOffset != 0 || t.greenOffset != 0 || t.blueOffset != 0;
    }
    static Bool hasRGBAOffsets(const platform::ColorTransform& t) {
        return hasRGBOffsets(t) || t.alphaOffset != 0;
    }
};

}  // namespace vexel
