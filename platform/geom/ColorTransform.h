/*
 * Holds a multiplier and an offset for each of four channels and composes such transforms by
 * value. The defaults form the identity, and the setters and concat change the object in place and
 * return it, so calls can be chained. Nothing here clamps, so a chain can pass through values
 * outside 0..255 and come back.
 */
#pragma once

#include "platform/core/Types.h"

namespace platform {

// Per-channel colour adjustment: each channel becomes channel × multiplier + offset
// (offsets in 0..255 units), clamped when applied to pixels.
struct ColorTransform {
    Float redMultiplier = 1;
    Float greenMultiplier = 1;
    Float blueMultiplier = 1;
    Float alphaMultiplier = 1;
    Float redOffset = 0;
    Float greenOffset = 0;
    Float blueOffset = 0;
    Float alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(Float rm, Float gm, Float bm, Float am, Float ro = 0, Float go = 0, Float bo = 0,
                   Float ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    ColorTransform& setMultipliers(Float r, Float g, Float b, Float a) {
        redMultiplier = r;
        greenMultiplier = g;
        blueMultiplier = b;
        alphaMultiplier = a;
        return *this;
    }
    ColorTransform& setOffsets(Float r, Float g, Float b, Float a) {
        redOffset = r;
        greenOffset = g;
        blueOffset = b;
        alphaOffset = a;
        return *this;
    }

    // Applies `second` after this transform: x·m1 + o1, then (·)·m2 + o2.
    ColorTransform& concat(const ColorTransform& second) {
        // Offsets go before multipliers so that a transform concatenated with itself still reads
        // its old multipliers. For example, ×2 + 10 followed by ×0.5 + 3 gives offset 10 · 0.5 + 3
        // = 8 and multiplier 1.
        redOffset = redOffset * second.redMultiplier + second.redOffset;
        greenOffset = greenOffset * second.greenMultiplier + second.greenOffset;
        blueOffset = blueOffset * second.blueMultiplier + second.blueOffset;
        alphaOffset = alphaOffset * second.alphaMultiplier + second.alphaOffset;
        redMultiplier *= second.redMultiplier;
        greenMultiplier *= second.greenMultiplier;
        blueMultiplier *= second.blueMultiplier;
        alphaMultiplier *= second.alphaMultiplier;
        return *this;
    }

    bool isIdentity() const {
        // Exact comparison: a multiplier of 0.9999 is not the identity.
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
