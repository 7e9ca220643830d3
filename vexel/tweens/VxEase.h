#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One easing function: a tween run's linear progress in, the progress to apply out.
using VxEaseFunction = Float (*)(Float);

// The easing functions. None clamps its argument or its result, so values outside 0..1
// extrapolate the curve (and the square roots of circIn/circOut/circInOut give NaN).
// The constants below are read on every call and may be replaced, also by name.
class VxEase {
public:
    static Float PI2;
    static Float B1;
    static Float B2;
    static Float B3;
    static Float B4;
    static Float B5;
    static Float B6;
    static Float ELASTIC_AMPLITUDE;
    static Float ELASTIC_PERIOD;

    static Float linear(Float t) { return t; }
    static Float quadIn(Float t) { return t * t; }
    static Float quadOut(Float t) { return -t * (t - 2); }
    static Float quadInOut(Float t);
    static Float cubeIn(Float t) { return t * t * t; }
    static Float cubeOut(Float t);
    static Float cubeInOut(Float t);
    static Float quartIn(Float t) { return t * t * t * t; }
    static Float quartOut(Float t);
    static Float quartInOut(Float t);
    static Float quintIn(Float t) { return t * t * t * t * t; }
    static Float quintOut(Float t);
    static Float quintInOut(Float t);
    static Float smoothStepIn(Float t);
    static Float smoothStepOut(Float t);
    static Float smoothStepInOut(Float t);
    static Float smootherStepIn(Float t);
    static Float smootherStepOut(Float t);
    static Float smootherStepInOut(Float t);
    static Float sineIn(Float t);
    static Float sineOut(Float t);
    static Float sineInOut(Float t);
    static Float bounceIn(Float t);
    static Float bounceOut(Float t);
    static Float bounceInOut(Float t);
    static Float circIn(Float t);
    static Float circOut(Float t);
    static Float circInOut(Float t);
    static Float expoIn(Float t);
    static Float expoOut(Float t);
    static Float expoInOut(Float t);
    static Float backIn(Float t);
    static Float backOut(Float t);
    static Float backInOut(Float t);
    static Float elasticIn(Float t);
    static Float elasticOut(Float t);
    static Float elasticInOut(Float t);

    // Every function with its name, in the order above.
    static const std::vector<std::pair<std::string_view, VxEaseFunction>>& functions();
    // The function of that name; null when there is none.
    static VxEaseFunction byName(std::string_view name);
    // Calls an easing function with a value by name: null counts as 0; anything else that
    // is not a number is refused with an error.
    static Float call(VxEaseFunction ease, const Dynamic& t);
    // The constants above by name (statics: the registry takes a null object).
    static const VxPropertyRegistry& classStatics();
};

}  // namespace vexel
