#include "platform/gl/GLBlend.h"

namespace platform {

GLBlend GLBlend::of(BlendMode mode) {
    GLBlend b;  // NORMAL: S + D·(1 − Sa)
    GLBlendFunc& f = b.func;
    switch (mode) {
        case BlendMode::ADD: f.srcRgb = f.dstRgb = f.srcAlpha = f.dstAlpha = GL_ONE; break;
        case BlendMode::ALPHA:
            f.srcRgb = f.srcAlpha = GL_ZERO;
            f.dstRgb = f.dstAlpha = GL_SRC_ALPHA;
            break;
        case BlendMode::ERASE:
            f.srcRgb = f.srcAlpha = GL_ZERO;
            f.dstRgb = f.dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
            break;
        case BlendMode::MULTIPLY:  // S·D + D·(1 − Sa)
            f.srcRgb = GL_DST_COLOR;
            break;
        case BlendMode::SCREEN:  // S + D·(1 − S)
            f.dstRgb = GL_ONE_MINUS_SRC_COLOR;
            break;
        case BlendMode::SUBTRACT:  // D − S, clamped at 0 by the target
            f.equationRgb = GL_FUNC_REVERSE_SUBTRACT;
            f.srcRgb = f.dstRgb = GL_ONE;
            break;
        case BlendMode::LIGHTEN:  // max(S, D); a transparent source is 0 and leaves D
            f.equationRgb = GL_MAX;
            f.srcRgb = f.dstRgb = GL_ONE;
            break;
        case BlendMode::DARKEN:  // min(S + 1 − Sa, D): the uncovered part counts as white
            f.equationRgb = GL_MIN;
            f.srcRgb = f.dstRgb = GL_ONE;
            b.adjust = LIFT_TO_WHITE;
            break;
        case BlendMode::INVERT:  // Sa·(1 − D) + D·(1 − Sa)
            f.srcRgb = GL_ONE_MINUS_DST_COLOR;
            b.adjust = ALPHA_TO_COLOR;
            break;
        default: break;
    }
    return b;
}

bool GLBlend::isFallback(BlendMode mode) {
    return mode == BlendMode::DIFFERENCE || mode == BlendMode::HARDLIGHT || mode == BlendMode::OVERLAY;
}

}  // namespace platform
