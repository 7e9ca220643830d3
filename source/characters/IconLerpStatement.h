#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace game {

// The one statement form a health icon's easing runs:
//   daIcon.<P> = VxMath.lerp(<T>, daIcon.<P>, CoolUtil.boundTo(1 - (<F>), 0, 1));
// with P one of angle, scale.x, scale.y, toAdd.x, toAdd.y, and T and F numbers. Anything
// else is refused: no general interpreter runs text that scripts can write.
class IconLerpStatement {
public:
    enum class Property { NONE, ANGLE, SCALE_X, SCALE_Y, TO_ADD_X, TO_ADD_Y };

    struct Parsed {
        Property property = Property::NONE;
        platform::Float target = 0;
        platform::Float factor = 0;
    };

    static Property propertyOf(std::string_view path);
    // Appends the statement text for the property path, the target and E × R to `out`.
    static void write(platform::String& out, std::string_view path, platform::Float target,
                      platform::Float factor);
    // False (and NONE) for any text that is not exactly the form above, white space aside.
    static bool parse(std::string_view text, Parsed& out);
    // The new value: lerp(T, current, boundTo(1 - F, 0, 1)).
    static platform::Float evaluate(const Parsed& p, platform::Float current);
};

}  // namespace game
