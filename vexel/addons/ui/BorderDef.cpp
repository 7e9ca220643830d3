/*
 * Reads a text border from layout attributes, sends it to a text, and exposes it by name to the
 * property system. fromXML builds the record, apply passes its four values to the text's setters,
 * and toString writes the style by its engine name and the colour as a number. The registry is
 * built once, on first use, and carries the style as a number from 0 to 3.
 */
#include "vexel/addons/ui/BorderDef.h"

#include "vexel/addons/ui/U.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxText& BorderDef::apply(VxText& text) const {
    text.set_borderStyle(style);
    text.set_borderColor(color);
    text.set_borderSize(size);
    text.set_borderQuality(quality);
    return text;
}

const char* BorderDef::styleName(VxTextBorderStyle style) {
    switch (style) {
        case VxTextBorderStyle::NONE: return "NONE";
        case VxTextBorderStyle::SHADOW: return "SHADOW";
        case VxTextBorderStyle::OUTLINE: return "OUTLINE";
        case VxTextBorderStyle::OUTLINE_FAST: return "OUTLINE_FAST";
    }
    // Reached only by a value outside the cases above, such as one made by a cast.
    return "NONE";
}

String BorderDef::toString() const {
    return "{style:" + String(styleName(style)) + ",color:" + num::toString(color.toInt()) +
           ",size:" + num::toString(size) + ",quality:" + num::toString(quality) + "}";
}

Ref<BorderDef> BorderDef::fromXML(pugi::xml_node data) {
    const String border = U::xml_str(data, "border");
    const VxColor color = U::xml_color(data, "border_color", false, VxColor(0u)).value_or(VxColor(0u));
    const Float size = U::xml_f(data, "border_size", 1);
    const Float quality = U::xml_f(data, "border_quality", 0);
    auto def = makeRef<BorderDef>(VxTextBorderStyle::NONE, color, size, quality);
    // A non-empty border attribute settles the matter: an unknown word leaves the style NONE, and
    // the shorthands are not looked at.
    if (!border.empty()) {
        if (border == "outline")
            def->style = VxTextBorderStyle::OUTLINE;
        else if (border == "outline_fast")
            def->style = VxTextBorderStyle::OUTLINE_FAST;
        else if (border == "shadow")
            def->style = VxTextBorderStyle::SHADOW;
        return def;
    }
    const std::pair<String, VxTextBorderStyle> shorthands[] = {
        {U::xml_str(data, "shadow", true), VxTextBorderStyle::SHADOW},
        {U::xml_str(data, "outline", true), VxTextBorderStyle::OUTLINE},
        {U::xml_str(data, "outline_fast"), VxTextBorderStyle::OUTLINE_FAST},
    };
    // A shorthand's value is both switch and colour, so it replaces border_color; text that does
    // not parse gives VxColor(0u). With shadow="false" and outline="red", shadow is skipped and
    // the outline style is taken.
    for (const auto& [value, style] : shorthands) {
        if (value.empty() || value == "false" || value == "none") continue;
        def->style = style;
        def->color = VxColor::fromString(value).value_or(VxColor(0u));
        break;
    }
    return def;
}

const VxPropertyRegistry& BorderDef::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.BorderDef");
        VxPropertyRegistry::Builder<BorderDef>(reg)
            .prop(
                "style", [](BorderDef& b) { return static_cast<Int>(b.style); },
                [](BorderDef& b, Int v) {
                    // Checked before the cast, so a bad number throws and leaves the style as it
                    // was.
                    if (v < 0 || v > 3) throw Error("BorderDef.style: no border style " + num::toString(v));
                    b.style = static_cast<VxTextBorderStyle>(v);
                })
            .prop(
                "color", [](BorderDef& b) { return b.color.toInt(); },
                [](BorderDef& b, Int v) { b.color = VxColor(v); })
            .field("size", &BorderDef::size)
            .field("quality", &BorderDef::quality)
            .method("clone", [](BorderDef& b) { return b.clone(); })
            .method("toString", [](BorderDef& b) { return b.toString(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
