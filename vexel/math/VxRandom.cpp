/*
 * Draws seeded random integers, floats, normal values, weighted indexes and colours. The seed
 * setters write one state word, and the draws advance it through the header's generate(), u() and
 * drawInt(). Results therefore depend on call order: adding, dropping or reordering a draw shifts
 * the values that follow under the same seed.
 */
#include "vexel/math/VxRandom.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vexel {

VxRandom::VxRandom(std::optional<Int> seed) {
    if (seed)
        set_initialSeed(*seed);
    else
        resetInitialSeed();
}

Int VxRandom::resetInitialSeed() {
    static std::random_device device;
    Float r = static_cast<Float>(device() >> 5) / 134217728.0;  // 27 bits: a value in [0, 1)
    // r can be 0, which rangeBound lifts to the smallest valid seed, 1.
    set_initialSeed(rangeBound(num::toInt(r * MODULUS)));
    return initialSeed;
}

Int VxRandom::set_initialSeed(Int seed) {
    // A state of 0 would stay 0 under multiplication, and MODULUS is congruent to 0, so seeds are
    // held within 1..MODULUS - 1.
    Int b = rangeBound(seed);
    _internalSeed = static_cast<uint64_t>(rangeBound(b));
    initialSeed = static_cast<Int>(_internalSeed);
    return initialSeed;
}

// Moves the sequence to another state and leaves initialSeed as it was. Returns the clamped seed.
Int VxRandom::set_currentSeed(Int seed) {
    _internalSeed = static_cast<uint64_t>(rangeBound(seed));
    return static_cast<Int>(_internalSeed);
}

bool VxRandom::coversRange(int64_t low, int64_t width, const std::vector<Int>& excludes) {
    // Only a range no wider than the excludes can be covered by them.
    if (width > static_cast<int64_t>(excludes.size())) return false;
    // One flag per value, so duplicates count once. For low 3, width 3 and excludes {3, 3, 5, 9},
    // the second 3 and the 9 are skipped, missing ends at 1 and the answer is false.
    std::vector<bool> seen(static_cast<size_t>(width));
    int64_t missing = width;
    for (Int e : excludes) {
        int64_t at = e - low;
        if (at < 0 || at >= width || seen[static_cast<size_t>(at)]) continue;
        seen[static_cast<size_t>(at)] = true;
        if (--missing == 0) return true;
    }
    return false;
}

Int VxRandom::intExcluding(Int min, Int max, const std::vector<Int>& excludes) {
    if (min == max) return min;
    Int low = std::min(min, max);
    Int high = std::max(min, max);
    // Without this test the redraw loop below would never end on a fully excluded range.
    if (coversRange(low, static_cast<int64_t>(high) - low + 1, excludes)) {
        VX_TRACE("VxRandom", "int",
                 "every value of " + num::toString(low) + ".." + num::toString(high) +
                     " is excluded; returning " + num::toString(low));
        return low;
    }
    Int result;
    do {
        result = drawInt(low, high);
    } while (std::find(excludes.begin(), excludes.end(), result) != excludes.end());
    return result;
}

Float VxRandom::floatExcluding(Float min, Float max, const std::vector<Float>& excludes) {
    if (min == max) return min;
    swapBounds(min, max);
    Float result;
    do {
        result = min + u() * (max - min);
    } while (std::find(excludes.begin(), excludes.end(), result) != excludes.end());
    return result;
}

Float VxRandom::floatNormal(Float mean, Float stdDev) {
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        // The spare is stored unscaled, so it takes the mean and deviation of this call, not those
        // of the call that drew it.
        return stdDev * _floatNormalRho * _floatNormalRand2 + mean;
    }
    _hasFloatNormalSpare = true;
    Float theta = u() * _twoPI;
    // 1 - u() stays above 0, so the logarithm is finite.
    Float rho = std::sqrt(-2 * std::log(1 - u()));
    _floatNormalRho = rho;
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return stdDev * rho * _floatNormalRand1 + mean;
}

// The draw lies strictly between 0 and 100, so a chance of 0 is never true and 100 always is.
Bool VxRandom::bool_(Float chance) { return chance > float_(0, 100); }

Int VxRandom::weightedPick(const std::vector<Float>& weights) {
    Float total = 0;
    for (Float w : weights) total += w;
    Float r = float_(0, total);
    // Walks the weights, taking each from r until r falls inside one. With weights {1, 3} and r =
    // 2.5, the first leaves 1.5, which is below 3, so index 1 is picked.
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<Int>(i);
        r -= weights[i];
    }
    return 0;
}

Int VxRandom::getObjectIndex(size_t count, const std::vector<Float>* weights, Int startIndex,
                             std::optional<Int> endIndex) {
    if (count == 0) return -1;
    const Int length = static_cast<Int>(std::min<size_t>(count, static_cast<size_t>(MODULUS)));
    std::vector<Float>& slice = _arrayFloatHelper;
    Int end = endIndex.value_or(length - 1);
    Int start = std::clamp(startIndex, 0, length - 1);
    end = std::clamp(end, 0, length - 1);
    // Reversed bounds are accepted: 3..1 is read as 1..3.
    if (end < start) std::swap(start, end);
    Int weightCount =
        weights ? static_cast<Int>(std::min<size_t>(weights->size(), static_cast<size_t>(MODULUS))) : length;
    if (end > weightCount - 1) end = weightCount - 1;
    slice.clear();
    for (Int i = start; i <= end; ++i) slice.push_back(weights ? (*weights)[static_cast<size_t>(i)] : 1.0);
    // The pick is relative to the slice, so start is added back: a pick of 2 in 1..3 gives index
    // 3.
    Int index = start + weightedPick(slice);
    return index < length ? index : -1;
}

VxColor VxRandom::color(std::optional<VxColor> min, std::optional<VxColor> max, std::optional<Int> alpha,
                        Bool greyScale) {
    Int lo[4] = {0, 0, 0, 0}, hi[4] = {255, 255, 255, 255};
    if (min)
        lo[0] = min->get_red(), lo[1] = min->get_green(), lo[2] = min->get_blue(), lo[3] = min->get_alpha();
    if (max)
        hi[0] = max->get_red(), hi[1] = max->get_green(), hi[2] = max->get_blue(), hi[3] = max->get_alpha();
    Int red = int_(lo[0], hi[0]);
    // A grey colour takes no steps for green and blue, so later draws differ from those after a
    // full colour.
    Int green = greyScale ? red : int_(lo[1], hi[1]);
    Int blue = greyScale ? red : int_(lo[2], hi[2]);
    Int a = alpha ? *alpha : int_(lo[3], hi[3]);
    return VxColor::fromRGB(red, green, blue, a);
}

}  // namespace vexel
