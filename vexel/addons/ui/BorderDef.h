#pragma once

#include <pugixml.hpp>

#include "vexel/VxTypes.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxText;

// The border of a text: style, colour, thickness and quality, as layouts write it.
class BorderDef : public RefCounted {
    VX_PROPERTIES_ROOT(BorderDef)

public:
    VxTextBorderStyle style = VxTextBorderStyle::NONE;
    VxColor color = VxColor(0u);
    Float size = 1;
    Float quality = 1;

    BorderDef(VxTextBorderStyle style, VxColor color, Float size = 1, Float quality = 1)
        : style(style), color(color), size(size), quality(quality) {}

    Ref<BorderDef> clone() const { return makeRef<BorderDef>(style, color, size, quality); }
    // Style, colour, size and quality, in that order, through the text's setters.
    VxText& apply(VxText& text) const;
    String toString() const;

    // From the attributes "border" (a style word, as written), "border_color", "border_size"
    // and "border_quality" (default 0), or else from the first of the shorthands "shadow",
    // "outline" and "outline_fast" that holds a colour.
    static Ref<BorderDef> fromXML(pugi::xml_node data);

    // The engine's name of a border style ("NONE", "SHADOW", "OUTLINE", "OUTLINE_FAST").
    static const char* styleName(VxTextBorderStyle style);
};

}  // namespace vexel
