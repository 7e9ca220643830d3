/*
 * Applies the set parts of a label style to a text and exposes them by name. In the registry the
 * colour is an optional number, where null means that the style has no colour of its own.
 */
#include "vexel/addons/ui/ButtonLabelStyle.h"

#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void ButtonLabelStyle::apply(VxText& text) const {
    // The font must go first: its setFormat call also passes the text's colour, alignment and
    // border style and colour, which would overwrite the parts below. With a font but no border
    // here, the font's own border applies.
    if (font) font->apply(nullptr, &text);
    if (border) border->apply(text);
    if (color) text.set_color(*color);
    if (align) text.set_alignment(*align);
}

const VxPropertyRegistry& ButtonLabelStyle::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.ButtonLabelStyle");
        VxPropertyRegistry::Builder<ButtonLabelStyle>(reg)
            .object<FontDef>(
                "font", [](ButtonLabelStyle& s) { return s.font; },
                [](ButtonLabelStyle& s, FontDef* f) { s.font = Ref<FontDef>(f); })
            .object<BorderDef>(
                "border", [](ButtonLabelStyle& s) { return s.border; },
                [](ButtonLabelStyle& s, BorderDef* b) { s.border = Ref<BorderDef>(b); })
            .prop(
                "color",
                [](ButtonLabelStyle& s) -> std::optional<Int> {
                    if (!s.color) return std::nullopt;
                    return s.color->toInt();
                },
                [](ButtonLabelStyle& s, std::optional<Int> v) {
                    s.color = v ? std::optional<VxColor>(VxColor(*v)) : std::nullopt;
                })
            .field("align", &ButtonLabelStyle::align);
        return reg;
    }();
    return r;
}

}  // namespace vexel
