/*
 * Rounds, clamps and wraps numbers, counts decimal places and approximates sine and cosine; the
 * functions keep no state, and the two trigonometric ones share a single curve over one period.
 */
#include "vexel/math/VxMath.h"

namespace vexel {

Float VxMath::roundDecimal(Float value, Int precision) {
    Float mult = 1;
    for (Int i = 0; i < precision; ++i) mult *= 10;
    // Halves go up, also for negative numbers: -2.5 at precision 0 becomes -2.
    return std::floor(value * mult + 0.5) / mult;
}

Float VxMath::bound(Float value, std::optional<Float> min, std::optional<Float> max) {
    Float lowerBound = (min && value < *min) ? *min : value;
    return (max && lowerBound > *max) ? *max : lowerBound;
}

Bool VxMath::inBounds(Float value, std::optional<Float> min, std::optional<Float> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

Int VxMath::maxAdd(Int value, Int amount, Int max, Int min) {
    Int sum = num::add(value, amount);
    if (sum > max) return max;
    if (sum <= min) return min;
    return sum;
}

Int VxMath::wrap(Int value, Int min, Int max) {
    // In 64 bits, so that ranges wider than 2^31 (the full Int range included) neither
    // overflow nor count as empty.
    int64_t range = static_cast<int64_t>(max) - min + 1;
    if (range == 0) throw Error("Mod by 0 Error.");
    int64_t v = value;
    if (v < min) {
        auto turns =
            static_cast<int64_t>(std::trunc(static_cast<Float>(min - v) / static_cast<Float>(range) + 1));
        // % keeps the sign of its left side, so v must first reach min or more: -4 in 0..2 has
        // range 3, takes 2 turns to 2 and returns 2.
        v += range * turns;
    }
    return num::wrap(min + (v - min) % range);
}

Int VxMath::getDecimals(Float n) {
    String text = num::toString(n);
    size_t dot = text.find('.');
    return dot == String::npos ? 0 : static_cast<Int>(text.size() - dot - 1);
}

namespace {
// Brings x into -1..1 by whole periods (2 half-periods), then the cubic.
Float halfPeriodCubic(Float x) {
    // Clearing the lowest bit makes the step a whole period: 2.5 has ceiling 3, loses 2 and
    // becomes 0.5.
    if (x > 1)
        x -= num::ceilInt(x) & ~1;
    else if (x < -1)
        x += num::ceilInt(-x) & ~1;
    if (x > 0) return x * (3.1 + x * (0.5 + x * (3.6 * x - 7.2)));
    // The signs flip so that the curve is odd, as sine is: 0.5 gives 1 and -0.5 gives -1.
    return x * (3.1 - x * (0.5 + x * (3.6 * x + 7.2)));
}
}  // namespace

Float VxMath::fastSin(Float n) { return halfPeriodCubic(n * 0.3183098862); }

Float VxMath::fastCos(Float n) { return halfPeriodCubic((n + 1.570796327) * 0.3183098862); }

}  // namespace vexel
