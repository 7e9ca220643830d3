/*
 * Computes easing curves as plain functions of progress and publishes them by name. The table in
 * functions() is the single source of names: byName searches it and classStatics turns each entry
 * into a callable method that goes through call(). The tunable constants are shared mutable
 * statics, so a change made through the registry affects later calls everywhere.
 */
#include "vexel/tweens/VxEase.h"
#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>

namespace vexel {

namespace {
constexpr Float PI = 3.141592653589793;
constexpr Float TWO_PI = PI * 2;

// The bounce curve, thresholds tested in this order.
Float bounce(Float x) {
    // 7.5625 is 2.75 squared, so the first arc reaches exactly 1 at B1. Each later arc is centred
    // on B3, B5 or B6 and its offset makes it meet 1 at both ends. The offsets are literals, so
    // replacing one B constant alone opens a jump between arcs.
    if (x < VxEase::B1) return 7.5625 * x * x;
    if (x < VxEase::B2) {
        Float y = x - VxEase::B3;
        return 7.5625 * y * y + 0.75;
    }
    if (x < VxEase::B4) {
        Float y = x - VxEase::B5;
        return 7.5625 * y * y + 0.9375;
    }
    Float y = x - VxEase::B6;
    return 7.5625 * y * y + 0.984375;
}
}  // namespace

// Half of pi, not twice pi. Only sineIn and sineOut read it; sineInOut uses PI directly.
Float VxEase::PI2 = PI * 0.5;
Float VxEase::B1 = 1 / 2.75;
Float VxEase::B2 = 2 / 2.75;
Float VxEase::B3 = 1.5 / 2.75;
Float VxEase::B4 = 2.5 / 2.75;
Float VxEase::B5 = 2.25 / 2.75;
Float VxEase::B6 = 2.625 / 2.75;
// Must be at least 1 in size: the elastic curves take asin(1 / amplitude), which is NaN otherwise.
Float VxEase::ELASTIC_AMPLITUDE = 1;
Float VxEase::ELASTIC_PERIOD = 0.4;

// Two mirrored parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
Float VxEase::quadInOut(Float t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }

Float VxEase::cubeOut(Float t) {
    Float u = t - 1;
    return u * u * u + 1;
}

Float VxEase::cubeInOut(Float t) {
    if (t <= 0.5) return t * t * t * 4;
    Float u = t - 1;
    return u * u * u * 4 + 1;
}

Float VxEase::quartOut(Float t) {
    Float u = t - 1;
    return 1 - u * u * u * u;
}

Float VxEase::quartInOut(Float t) {
    if (t <= 0.5) return t * t * t * t * 8;
    // Maps the second half onto -1..0, so 0.75 gives u = -0.5 and a result of 0.96875, the mirror
    // of 0.03125 at 0.25.
    Float u = t * 2 - 2;
    return (1 - u * u * u * u) * 0.5 + 0.5;
}

Float VxEase::quintOut(Float t) {
    Float u = t - 1;
    return u * u * u * u * u + 1;
}

Float VxEase::quintInOut(Float t) {
    Float u = t * 2;
    if (u < 1) return u * u * u * u * u * 0.5;
    Float v = u - 2;
    return (v * v * v * v * v + 2) * 0.5;
}

// Stretches the first half of the smoothstep curve over the whole range: input 0.5 reads the curve
// at 0.25 and doubles it to 0.3125.
Float VxEase::smoothStepIn(Float t) {
    Float u = t * 0.5;
    return 2 * u * u * (3 - 2 * u);
}

// The second half of the same curve, doubled and shifted down by 1 so that it starts at 0: input
// 0.5 gives 0.6875.
Float VxEase::smoothStepOut(Float t) {
    Float u = t * 0.5 + 0.5;
    return 2 * u * u * (3 - 2 * u) - 1;
}

Float VxEase::smoothStepInOut(Float t) { return t * t * (3 - 2 * t); }

// Same halving as smoothStepIn, applied to the fifth-degree curve of smootherStepInOut.
Float VxEase::smootherStepIn(Float t) {
    Float u = t * 0.5;
    return 2 * u * u * u * (u * (6 * u - 15) + 10);
}

Float VxEase::smootherStepOut(Float t) {
    Float u = t * 0.5 + 0.5;
    return 2 * u * u * u * (u * (6 * u - 15) + 10) - 1;
}

Float VxEase::smootherStepInOut(Float t) { return t * t * t * (t * (6 * t - 15) + 10); }

Float VxEase::sineIn(Float t) { return 1 - std::cos(t * PI2); }
Float VxEase::sineOut(Float t) { return std::sin(t * PI2); }
Float VxEase::sineInOut(Float t) { return 0.5 - std::cos(t * PI) * 0.5; }

// The bounce curve turned by half a turn, so the small bounces come first.
Float VxEase::bounceIn(Float t) { return 1 - bounce(1 - t); }
Float VxEase::bounceOut(Float t) { return bounce(t); }
Float VxEase::bounceInOut(Float t) {
    return t < 0.5 ? (1 - bounce(1 - 2 * t)) * 0.5 : bounce(2 * t - 1) * 0.5 + 0.5;
}

Float VxEase::circIn(Float t) { return -(std::sqrt(1 - t * t) - 1); }
Float VxEase::circOut(Float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
// Two quarter circles that meet at 0.5, where the first root reaches 0.
Float VxEase::circInOut(Float t) {
    if (t <= 0.5) return (std::sqrt(1 - 4 * t * t) - 1) * -0.5;
    Float u = 2 * t - 2;
    return (std::sqrt(1 - u * u) + 1) * 0.5;
}

// Does not start at 0: expoIn(0) is 2^-10, about 0.00098, and expoOut(1) likewise stops just short
// of 1. VxTween::update sets the final scale itself, so a finished tween still lands exactly.
Float VxEase::expoIn(Float t) { return std::pow(2.0, (t - 1) * 10); }
Float VxEase::expoOut(Float t) { return 1 - std::pow(2.0, t * -10); }
Float VxEase::expoInOut(Float t) {
    if (t < 0.5) return std::pow(2.0, (2 * t - 1) * 10) * 0.5;
    return (2 - std::pow(2.0, (2 * t - 1) * -10)) * 0.5;
}

// The two constants differ by 1, which makes the curve end at 1. It is negative below about 0.63,
// the pull backwards: 0.5 gives about -0.088.
Float VxEase::backIn(Float t) { return (t * 2.70158 - 1.70158) * t * t; }
Float VxEase::backOut(Float t) {
    Float u = t - 1;
    return 1 - (u * -2.70158 - 1.70158) * u * u;
}
Float VxEase::backInOut(Float t) {
    Float u = t * 2;
    if (u < 1) return (u * 2.70158 - 1.70158) * u * u * 0.5;
    Float v = u - 2;
    return (1 - (v * -2.70158 - 1.70158) * v * v) * 0.5 + 0.5;
}

Float VxEase::elasticIn(Float t) {
    const Float a = ELASTIC_AMPLITUDE;
    const Float p = ELASTIC_PERIOD;
    Float u = t - 1;
    // The asin term shifts the phase so that the curve ends at 1. With amplitude 1 it is a quarter
    // period, 0.1, and at t = 1 the sine is -1, negated to 1.
    return -(a * std::pow(2.0, u * 10) * std::sin((u - std::asin(1 / a) * p / TWO_PI) * TWO_PI / p));
}

Float VxEase::elasticOut(Float t) {
    const Float a = ELASTIC_AMPLITUDE;
    const Float p = ELASTIC_PERIOD;
    return a * std::pow(2.0, t * -10) * std::sin((t - std::asin(1 / a) * p / TWO_PI) * TWO_PI / p) + 1;
}

Float VxEase::elasticInOut(Float t) {
    const Float p = ELASTIC_PERIOD;
    Float u = t - 0.5;
    Float w = (u - p * 0.25) * TWO_PI / p;
    if (t < 0.5) return std::sin(w) * std::pow(2.0, u * 10) * -0.5;
    return std::sin(w) * std::pow(2.0, u * -10) * 0.5 + 1;
}

const std::vector<std::pair<std::string_view, VxEaseFunction>>& VxEase::functions() {
    static const std::vector<std::pair<std::string_view, VxEaseFunction>> list = {
        {"linear", &linear},
        {"quadIn", &quadIn},
        {"quadOut", &quadOut},
        {"quadInOut", &quadInOut},
        {"cubeIn", &cubeIn},
        {"cubeOut", &cubeOut},
        {"cubeInOut", &cubeInOut},
        {"quartIn", &quartIn},
        {"quartOut", &quartOut},
        {"quartInOut", &quartInOut},
        {"quintIn", &quintIn},
        {"quintOut", &quintOut},
        {"quintInOut", &quintInOut},
        {"smoothStepIn", &smoothStepIn},
        {"smoothStepOut", &smoothStepOut},
        {"smoothStepInOut", &smoothStepInOut},
        {"smootherStepIn", &smootherStepIn},
        {"smootherStepOut", &smootherStepOut},
        {"smootherStepInOut", &smootherStepInOut},
        {"sineIn", &sineIn},
        {"sineOut", &sineOut},
        {"sineInOut", &sineInOut},
        {"bounceIn", &bounceIn},
        {"bounceOut", &bounceOut},
        {"bounceInOut", &bounceInOut},
        {"circIn", &circIn},
        {"circOut", &circOut},
        {"circInOut", &circInOut},
        {"expoIn", &expoIn},
        {"expoOut", &expoOut},
        {"expoInOut", &expoInOut},
        {"backIn", &backIn},
        {"backOut", &backOut},
        {"backInOut", &backInOut},
        {"elasticIn", &elasticIn},
        {"elasticOut", &elasticOut},
        {"elasticInOut", &elasticInOut},
    };
    return list;
}

// Compares names exactly, case included, in a linear scan.
VxEaseFunction VxEase::byName(std::string_view name) {
    for (const auto& [n, f] : functions())
        if (n == name) return f;
    return nullptr;
}

// The function pointer is called unchecked, so a null from byName must be caught before this.
Float VxEase::call(VxEaseFunction ease, const Dynamic& t) {
    if (t.is_null()) return ease(0);
    if (!t.is_number()) throw Error("An easing function takes a Float, not " + platform::dynamicToString(t));
    return ease(platform::dynamicToFloat(t));
}

const VxPropertyRegistry& VxEase::classStatics() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.VxEase");
        // Captures the address of the static, not its value, so reads see the current number and
        // writes take effect at once. The object pointer is ignored.
        auto constant = [&reg](const char* name, Float* value) {
            VxProperty p;
            p.name = name;
            p.type = VxPropertyType::FLOAT;
            p.read = [value](void*, Dynamic& out) { out = Dynamic(*value); };
            p.set = [value](void*, const Dynamic& v) { *value = platform::dynamicToFloat(v); };
            reg.add(std::move(p));
        };
        constant("PI2", &PI2);
        constant("B1", &B1);
        constant("B2", &B2);
        constant("B3", &B3);
        constant("B4", &B4);
        constant("B5", &B5);
        constant("B6", &B6);
        constant("ELASTIC_AMPLITUDE", &ELASTIC_AMPLITUDE);
        constant("ELASTIC_PERIOD", &ELASTIC_PERIOD);
        // Each function by name; a null argument counts as 0.
        for (const auto& [name, ease] : functions()) {
            VxMethod m;
            m.name = String(name);
            m.minArgs = 0;
            m.maxArgs = 1;
            m.call = [f = ease](void*, const std::vector<VxValue>& args) {
                // Objects and lists are refused here as a mismatch of argument 0; other values
                // that are not numbers are left to call(), which throws its own error.
                if (!args.empty() && (args[0].isObject() || args[0].isList))
                    throw VxArgMismatch{0, "a Float"};
                return VxValue(call(f, args.empty() ? Dynamic() : args[0].value()));
            };
            reg.addMethod(std::move(m));
        }
        return reg;
    }();
    return r;
}

}  // namespace vexel
