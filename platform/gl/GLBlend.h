#pragma once

#include "platform/display/BlendMode.h"
#include "platform/gl/GLState.h"

namespace platform {

// A blend mode in GL for premultiplied colour over the target: the blend function and
// the adjustment the fragment stage applies to its output first (vx_BlendMode).
//
// Exact over an opaque target: NORMAL, ADD, MULTIPLY, SCREEN, SUBTRACT, ALPHA, ERASE and
// INVERT; LIGHTEN and DARKEN are exact where the source is opaque or fully transparent
// (they take the per-channel maximum or minimum, the transparent part of a pixel leaving
// the target alone) and between those blend towards that result. LAYER and SHADER are
// NORMAL, as the modes define. DIFFERENCE, HARDLIGHT and OVERLAY need the target's colour
// inside the shader, which GL blending cannot give: they draw as NORMAL.
// The target's alpha always becomes Sa + Da·(1 − Sa), except under ADD (Sa + Da), ALPHA
// (Da·Sa) and ERASE (Da·(1 − Sa)).
struct GLBlend {
    enum Adjust { NONE = 0, LIFT_TO_WHITE = 1, ALPHA_TO_COLOR = 2 };
    GLBlendFunc func;
    int adjust = NONE;

    static GLBlend of(BlendMode mode);
    // Whether the mode is drawn as something else.
    static bool isFallback(BlendMode mode);
};

}  // namespace platform
