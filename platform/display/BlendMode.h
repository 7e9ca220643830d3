#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// How a drawn object is combined with what lies below it. The values are the platform's
// own numbering (the engine reads and writes them as integers).
//
// In the formulas, S is the source and D the destination, colours premultiplied by their
// alpha and normalised to 0..1 (Sa, Da are the alphas, Sc, Dc the unpremultiplied colour
// channels). Unless stated otherwise a mode is "separable": it has a per-channel function
// B(Dc, Sc) and composites as
//     O  = Sa·(1 − Da)·Sc + Sa·Da·B(Dc, Sc) + (1 − Sa)·Da·Dc        (premultiplied)
//     Oa = Sa + Da − Sa·Da
// which over an opaque destination reduces to D·(1 − Sa) + Sa·B(Dc, Sc).
enum class BlendMode : Int {
    ADD = 0,         // O = min(1, S + D) on every channel, alpha included
    ALPHA = 1,       // the source's alpha masks the destination: O = D·Sa
    DARKEN = 2,      // separable, B = min(Dc, Sc)
    DIFFERENCE = 3,  // separable, B = |Dc − Sc|
    ERASE = 4,       // the source's alpha erases the destination: O = D·(1 − Sa)
    HARDLIGHT = 5,   // separable, B = Sc ≤ ½ ? 2·Sc·Dc : screen(Dc, 2·Sc − 1)
    INVERT = 6,      // separable, B = 1 − Dc (the source colour does not matter)
    LAYER = 7,       // as NORMAL
    LIGHTEN = 8,     // separable, B = max(Dc, Sc)
    MULTIPLY = 9,    // separable, B = Sc·Dc
    NORMAL = 10,     // source over: O = S + D·(1 − Sa)
    OVERLAY = 11,    // separable, B = Dc ≤ ½ ? 2·Sc·Dc : screen(Sc, 2·Dc − 1)
    SCREEN = 12,     // separable, B = Sc + Dc − Sc·Dc (O = S + D·(1 − S) on every channel)
    SHADER = 13,     // as NORMAL (the shader decides)
    SUBTRACT = 14,   // O = max(0, D − S) on the colour channels; Oa = Sa + Da − Sa·Da
};

// The platform's lower-case name of a mode ("add", "normal", "hardlight", ...).
inline std::string_view blendModeName(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD: return "add";
        case BlendMode::ALPHA: return "alpha";
        case BlendMode::DARKEN: return "darken";
        case BlendMode::DIFFERENCE: return "difference";
        case BlendMode::ERASE: return "erase";
        case BlendMode::HARDLIGHT: return "hardlight";
        case BlendMode::INVERT: return "invert";
        case BlendMode::LAYER: return "layer";
        case BlendMode::LIGHTEN: return "lighten";
        case BlendMode::MULTIPLY: return "multiply";
        case BlendMode::NORMAL: return "normal";
        case BlendMode::OVERLAY: return "overlay";
        case BlendMode::SCREEN: return "screen";
        case BlendMode::SHADER: return "shader";
        case BlendMode::SUBTRACT: return "subtract";
    }
    return "normal";
}

}  // namespace platform
