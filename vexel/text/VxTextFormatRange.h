#pragma once

#include "vexel/VxTypes.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/util/VxRange.h"

namespace vexel {

// A format bound to the characters [start, end) of a text sprite's text (in code points).
// A start of -1 is the beginning; an end of -1 formats the single character at start.
// Ranges are shared objects: the sprite trims and removes them by identity.
class VxTextFormatRange : public RefCounted {
public:
    VxTextFormatRange(Ref<VxTextFormat> format_, Int start, Int end)
        : range(start, end), format(std::move(format_)) {}

    VxRange<Int> range;
    Ref<VxTextFormat> format;
};

}  // namespace vexel
