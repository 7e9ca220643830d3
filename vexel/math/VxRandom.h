#pragma once

#include <numbers>
#include <optional>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxColor.h"

namespace vexel {

// The seeded generator behind every random choice: Lehmer (Park-Miller) steps with
// multiplier 48271 modulo 2^31 - 1. Every operation takes a fixed number of steps, so
// setting the seed again replays a run. `int`, `float` and `bool` are keywords here, so
// those operations are int_, float_ and bool_. Main thread only.
class VxRandom {
public:
    static constexpr Float MULTIPLIER = 48271;
    static constexpr Int MODULUS = 2147483647;

private:
    // The weight slice of the last getObject call.
    static inline std::vector<Float> _arrayFloatHelper;

public:
    // Read directly; written through set_initialSeed.
    Int initialSeed = 1;

private:
    // The spare of the last floatNormal pair: the radius and the sine and cosine.
    Bool _hasFloatNormalSpare = false;
    Float _floatNormalRand1 = 0;
    Float _floatNormalRand2 = 0;
    Float _twoPI = 2 * std::numbers::pi;
    Float _floatNormalRho = 0;

public:
    // Without a seed the first one comes from the platform's non-deterministic source.
    explicit VxRandom(std::optional<Int> seed = std::nullopt);

    // A new non-deterministic initial seed (the sequence restarts from it).
    Int resetInitialSeed();

    // A whole number in min..max (either order). With the defaults, the raw state. With
    // excludes, draws again while the result is excluded; when every value of the range
    // is excluded, min is returned without a step and a trace line is written.
    Int int_(Int min = 0, Int max = MODULUS, const std::vector<Int>* excludes = nullptr) {
        if (excludes) return intExcluding(min, max, *excludes);
        if (min == 0 && max == MODULUS) {
            generate();
            return static_cast<Int>(_internalSeed);
        }
        if (min == max) return min;
        return min < max ? drawInt(min, max) : drawInt(max, min);
    }
    Int int_(Int min, Int max, const std::vector<Int>& excludes) { return int_(min, max, &excludes); }
    // A number strictly between min and max (either order), u itself for 0..1.
    Float float_(Float min = 0, Float max = 1, const std::vector<Float>* excludes = nullptr) {
        if (excludes) return floatExcluding(min, max, *excludes);
        if (min == 0 && max == 1) return u();
        if (min == max) return min;
        swapBounds(min, max);
        return min + u() * (max - min);
    }
    Float float_(Float min, Float max, const std::vector<Float>& excludes) {
        return float_(min, max, &excludes);
    }
    // Box-Muller, in pairs: every second call uses the stored spare and takes no step.
    Float floatNormal(Float mean = 0, Float stdDev = 1);
    // True with a chance in percent.
    Bool bool_(Float chance = 50);
    Int sign(Float chance = 50) { return bool_(chance) ? 1 : -1; }
    // An index drawn in proportion to the weights; 0 when none is picked.
    Int weightedPick(const std::vector<Float>& weights);

    // An element among objects[startIndex .. endIndex] (inclusive, clamped), weighted when
    // weights are given; null for an empty array. Points into the array.
    template <class T>
    T* getObject(std::vector<T>& objects, const std::vector<Float>* weights = nullptr, Int startIndex = 0,
                 std::optional<Int> endIndex = std::nullopt) {
        Int i = getObjectIndex(objects.size(), weights, startIndex, endIndex);
        return i < 0 ? nullptr : &objects[static_cast<size_t>(i)];
    }
    template <class T>
    const T* getObject(const std::vector<T>& objects, const std::vector<Float>* weights = nullptr,
                       Int startIndex = 0, std::optional<Int> endIndex = std::nullopt) {
        Int i = getObjectIndex(objects.size(), weights, startIndex, endIndex);
        return i < 0 ? nullptr : &objects[static_cast<size_t>(i)];
    }

    // Channels drawn in the order red, green, blue, alpha between the channels of min and
    // max (0 and 255 where absent); alpha, when given, is not drawn. greyScale copies red.
    VxColor color(std::optional<VxColor> min = std::nullopt, std::optional<VxColor> max = std::nullopt,
                  std::optional<Int> alpha = std::nullopt, Bool greyScale = false);

    // The state, a whole number in 1 .. MODULUS - 1.
    Float get_internalSeed() const { return static_cast<Float>(_internalSeed); }
    Int get_currentSeed() const { return static_cast<Int>(_internalSeed); }
    Int set_currentSeed(Int seed);
    Int set_initialSeed(Int seed);

private:
    // One step: the next state, (state × 48271) mod (2^31 - 1). The product is below 2^47,
    // so folding the bits above 31 back in (2^31 = 1 mod the modulus) reduces it exactly.
    Float generate() {
        uint64_t x = _internalSeed * 48271u;
        x = (x & 0x7FFFFFFFu) + (x >> 31);
        if (x >= static_cast<uint64_t>(MODULUS)) x -= MODULUS;
        _internalSeed = x;
        return static_cast<Float>(x);
    }
    // One step: a value strictly between 0 and 1.
    Float u() { return generate() / MODULUS; }
    // One step: floor(low + u × width). The width is counted in 64 bits, since wide bounds
    // have more than 2^31 values.
    Int drawInt(Int low, Int high) {
        Float x = low + u() * static_cast<Float>(static_cast<int64_t>(high) - low + 1);
        Int t = num::toInt(x);  // floor by truncation: x lies within low..high
        return t > x ? t - 1 : t;
    }
    // Exchanged by sums and differences when reversed (which may round for bounds of very
    // different magnitude).
    static void swapBounds(Float& min, Float& max) {
        if (min > max) {
            min = min + max;
            max = min - max;
            min = min - max;
        }
    }
    Int intExcluding(Int min, Int max, const std::vector<Int>& excludes);
    Float floatExcluding(Float min, Float max, const std::vector<Float>& excludes);
    static Int rangeBound(Int value) { return value < 1 ? 1 : (value > MODULUS - 1 ? MODULUS - 1 : value); }
    // Whether every value of low..high (width values) is in excludes.
    static bool coversRange(int64_t low, int64_t width, const std::vector<Int>& excludes);

    Int getObjectIndex(size_t count, const std::vector<Float>* weights, Int startIndex,
                       std::optional<Int> endIndex);

    // Kept as an integer: the steps are exact either way, and this keeps Float
    // conversions off the chain of dependent steps.
    uint64_t _internalSeed = 1;
};

}  // namespace vexel
