#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// A localisation provider: texts by key, and the fonts and sizes to use in its language.
// UI states hold one (shared); every use tolerates its absence.
class IFireTongue {
public:
    virtual ~IFireTongue() = default;

    // The localised text of a key in a context; with safe, a missing key gives the key.
    virtual String get(const String& flag, const String& context = "data", Bool safe = true) = 0;
    // The font name to use instead of the given one.
    virtual String getFont(const String& font) = 0;
    virtual Int getFontSize(const String& font, Int size) = 0;
    // The current locale code, such as "en-US".
    virtual String get_locale() = 0;
};

}  // namespace vexel
