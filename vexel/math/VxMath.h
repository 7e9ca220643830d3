#pragma once

#include <cmath>
#include <optional>

#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxMemberAccess.h"

namespace vexel {
class VxPointer;
// The engine's mouse (VxG.mouse); null before the engine has one.
const VxPointer* currentMousePointer();
}  // namespace vexel

namespace vexel {

// Numeric helpers used throughout the engine. Functions that take sprites, points or
// touches are templates over anything with the members they read (see VxMemberAccess.h):
// a sprite's x, y and origin, a touch's screenX and screenY.
class VxMath {
public:
    static constexpr Float MIN_VALUE_FLOAT = 5e-324;
    static constexpr Float MAX_VALUE_FLOAT = 1.79e308;
    // Deliberately not the lowest Int.
    static constexpr Int MIN_VALUE_INT = -2147483647;
    static constexpr Int MAX_VALUE_INT = 2147483647;
    static constexpr Float SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr Float EPSILON = 0.0000001;

    // [SECTION] Numbers

    // floor(value × 10^precision + 0.5) / 10^precision; precision ≤ 0 rounds to a whole number.
    static Float roundDecimal(Float value, Int precision);
    // Raised to min, then lowered to max; an absent bound is no bound.
    static Float bound(Float value, std::optional<Float> min = std::nullopt,
                       std::optional<Float> max = std::nullopt);
    static Bool inBounds(Float value, std::optional<Float> min = std::nullopt,
                         std::optional<Float> max = std::nullopt);
    static Float lerp(Float a, Float b, Float ratio) { return a + ratio * (b - a); }
    static Float remapToRange(Float value, Float start1, Float stop1, Float start2, Float stop2) {
        return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
    }
    // value + amount, but max when above max and min when at or below min.
    static Int maxAdd(Int value, Int amount, Int max, Int min = 0);
    // Wraps value into min..max (both included); throws when max is min - 1.
    static Int wrap(Int value, Int min, Int max);
    static Bool equal(Float a, Float b, Float diff = EPSILON) { return std::abs(a - b) <= diff; }
    static Int numericComparison(Float num1, Float num2) { return num2 > num1 ? -1 : (num2 < num1 ? 1 : 0); }
    // -1 for negative numbers, else 1 (also for 0).
    static Int signOf(Float n) { return n < 0 ? -1 : 1; }
    static Bool sameSign(Float a, Float b) { return signOf(a) == signOf(b); }
    static Bool isOdd(Float n) { return (num::toInt(n) & 1) != 0; }
    static Bool isEven(Float n) { return (num::toInt(n) & 1) == 0; }
    static Int absInt(Int n) { return n > 0 ? n : num::neg(n); }
    static Int maxInt(Int a, Int b) { return a > b ? a : b; }
    static Int minInt(Int a, Int b) { return a > b ? b : a; }
    // Characters after the "." of the number's text form; 0 without one.
    static Int getDecimals(Float n);
    static Float sinh(Float n) { return (std::exp(n) - std::exp(-n)) * 0.5; }
    // Cubic approximations, within about 0.0011 of the true values.
    static Float fastSin(Float n);
    static Float fastCos(Float n);
    static Float dotProduct(Float ax, Float ay, Float bx, Float by) { return ax * bx + ay * by; }
    static Float vectorLength(Float dx, Float dy) { return std::sqrt(dx * dx + dy * dy); }

    // [SECTION] Points and rectangles (edges included)

    static Bool pointInCoordinates(Float pointX, Float pointY, Float rectX, Float rectY, Float rectWidth,
                                   Float rectHeight) {
        return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY &&
               pointY <= rectY + rectHeight;
    }
    template <class R>
    static Bool pointInVxRect(Float pointX, Float pointY, const R& rect) {
        return pointInCoordinates(pointX, pointY, member::x(rect), member::y(rect), member::width(rect),
                                  member::height(rect));
    }
    static Bool pointInRectangle(Float pointX, Float pointY, const platform::Rectangle& rect) {
        return pointX >= rect.x && pointX <= rect.get_right() && pointY >= rect.y &&
               pointY <= rect.get_bottom();
    }

    // [SECTION] Distances between centres, truncated to Int

    template <class S>
    static Int distanceBetween(const S& spriteA, const S& spriteB) {
        return distance(member::centreX(spriteA), member::centreY(spriteA), member::centreX(spriteB),
                        member::centreY(spriteB));
    }
    // A weak target goes back to its pool.
    template <class S, class P>
    static Int distanceToPoint(const S& sprite, const P& target) {
        Int d =
            distance(member::centreX(sprite), member::centreY(sprite), member::x(target), member::y(target));
        member::deref(target).putWeak();
        return d;
    }
    template <class S, class T>
    static Int distanceToTouch(const S& sprite, const T& touch) {
        return distance(member::centreX(sprite), member::centreY(sprite), member::screenX(touch),
                        member::screenY(touch));
    }
    template <class S>
    static Bool isDistanceWithin(const S& spriteA, const S& spriteB, Float distance,
                                 Bool includeEqual = false) {
        return within(member::centreX(spriteA), member::centreY(spriteA), member::centreX(spriteB),
                      member::centreY(spriteB), distance, includeEqual);
    }
    template <class S, class P>
    static Bool isDistanceToPointWithin(const S& sprite, const P& target, Float distance,
                                        Bool includeEqual = false) {
        Bool r = within(member::centreX(sprite), member::centreY(sprite), member::x(target),
                        member::y(target), distance, includeEqual);
        member::deref(target).putWeak();
        return r;
    }
    // The mouse's screen position; (0, 0) when there is no mouse.
    template <class S>
    static Int distanceToMouse(const S& sprite) {
        Float mx = 0, my = 0;
        mouseScreen(mx, my);
        return distance(member::centreX(sprite), member::centreY(sprite), mx, my);
    }
    template <class S>
    static Bool isDistanceToMouseWithin(const S& sprite, Float distance, Bool includeEqual = false) {
        Float mx = 0, my = 0;
        mouseScreen(mx, my);
        return within(member::centreX(sprite), member::centreY(sprite), mx, my, distance, includeEqual);
    }
    // True when the rectangle is absent; world or screen coordinates of the mouse otherwise.
    template <class R>
    static Bool mouseInVxRect(Bool useWorldCoords, const R& rect) {
        if (!rect) return true;
        Float mx = 0, my = 0;
        if (useWorldCoords)
            mouseWorld(mx, my);
        else
            mouseScreen(mx, my);
        return pointInVxRect(mx, my, rect);
    }
    static Bool mouseInVxRect(Bool useWorldCoords, std::nullptr_t) {
        (void)useWorldCoords;
        return true;
    }
    static void mouseScreen(Float& x, Float& y);
    static void mouseWorld(Float& x, Float& y);

    template <class S, class T>
    static Bool isDistanceToTouchWithin(const S& sprite, const T& touch, Float distance,
                                        Bool includeEqual = false) {
        return within(member::centreX(sprite), member::centreY(sprite), member::screenX(touch),
                      member::screenY(touch), distance, includeEqual);
    }

    // The length from (x1, y1) to (x2, y2), truncated towards zero.
    static Int distance(Float x1, Float y1, Float x2, Float y2) {
        return num::toInt(vectorLength(x2 - x1, y2 - y1));
    }

private:
    static Bool within(Float x1, Float y1, Float x2, Float y2, Float distance, Bool includeEqual) {
        Float dx = x2 - x1, dy = y2 - y1;
        Float d2 = dx * dx + dy * dy;
        return includeEqual ? d2 <= distance * distance : d2 < distance * distance;
    }
};

}  // namespace vexel
