/*
 * Implements a text widget that fits its font size to a box. resize changes the size step by step,
 * measuring each step through measuredPictureHeight, and rebuilds the picture after the last one.
 * The rest is copying the text and exposing its members by name.
 */
#include "vexel/addons/ui/VxUIText.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUIText::VxUIText(Float x_, Float y_, Float fieldWidth, std::optional<String> text_, Int size,
                   Bool embeddedFont)
    : VxText(x_, y_, fieldWidth, std::move(text_), size, embeddedFont) {}

VxUIText::~VxUIText() = default;

// Returns the value as stored, so passing 0 gives 1. The box itself changes only at the next
// resize.
Float VxUIText::set_minimumHeight(Float value) { return _minimumHeight = std::max<Float>(1, value); }

Float VxUIText::measuredPictureHeight(Float current) const {
    // As the picture is rebuilt: the text's height plus the gutter, in whole pixels; a
    // text of no height keeps the picture's height.
    const Float textHeight = textField->get_textHeight();
    // For a text of no height the gap in resize never closes, so growing runs into the step limit
    // and the old size is restored.
    return textHeight == 0 ? current : num::toInt(textHeight + VERTICAL_GUTTER);
}

void VxUIText::resize(Float w, Float h) {
    if (!textField) return;
    const Float H = std::max(_minimumHeight, h);
    // The direction is chosen from the old height, so this must come before set_height.
    const Int d = get_height() > H ? -1 : 1;
    set_width(w);
    set_height(H);
    // The new width has to reach the field before the lines are counted, because it decides where
    // they wrap.
    textField->set_width(width);
    const Int startSize = get_size();
    const Int startLines = textField->get_numLines();

    constexpr Int kMaxSteps = 999;
    Int steps = 0;
    Float picture = get_graphic() ? get_graphic()->height : 0;
    Float gap = height - picture;
    // Growing goes on while the picture is shorter than the box, shrinking while it is taller. For
    // a box of 40, pictures of 20 and then 41 give gaps of 20 and -1, so growing can end slightly
    // past the box.
    while (d * gap > 0) {
        if (steps >= kMaxSteps) break;
        ++steps;
        set_size(get_size() + d);
        if (d > 0 && textField->get_numLines() > startLines) {
            // Undoes the step that caused the extra line.
            set_size(get_size() - 1);
            break;
        }
        picture = measuredPictureHeight(picture);
        gap = H - picture;
    }
    if (steps >= kMaxSteps) set_size(startSize);

    _regen = true;
    regenGraphic();
    // The rebuilt picture sets the hitbox to its own size; the box is the one asked for.
    set_width(w);
    set_height(H);
}

Ref<VxSprite> VxUIText::clone() {
    // The name, parameters, minimum height and position are not carried over; the copy starts with
    // the defaults. The text is set last, once format and border are in place.
    Ref<VxUIText> copy = makeRef<VxUIText>(0, 0, 0, std::nullopt, 8, true);
    copy->set_width(get_width());
    copy->set_height(get_height());
    copy->setFormat(FontFixer::fix(get_font()), get_size(), color);
    if (_defaultFormat && _defaultFormat->align)
        copy->set_alignment(VxTextAlign::fromOpal(_defaultFormat->align));
    copy->set_borderStyle(borderStyle);
    copy->set_borderColor(borderColor);
    copy->set_borderSize(borderSize);
    copy->set_borderQuality(borderQuality);
    copy->set_text(text);
    return copy;
}

const VxPropertyRegistry& VxUIText::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxText::staticProperties(), &vxToParent<VxUIText, VxText>);
        VxPropertyRegistry::Builder<VxUIText>(reg)
            .field("broadcastToVxUI", &VxUIText::broadcastToVxUI)
            .field("name", &VxUIText::name)
            .prop("minimumHeight", &VxUIText::get_minimumHeight, &VxUIText::set_minimumHeight)
            .method("set_minimumHeight", &VxUIText::set_minimumHeight)
            .method("set_params",
                    [](VxUIText& t, std::optional<std::vector<Dynamic>> values) {
                        // No list clears the parameters, while an empty list stores an empty set.
                        if (!values) return t.set_params(std::nullopt);
                        VxUIParams params(values->begin(), values->end());
                        t.set_params(std::move(params));
                    })
            .method("resize", &VxUIText::resize)
            .method("clone", [](VxUIText& t) { return t.clone(); });
        addParamsProperty<VxUIText>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
