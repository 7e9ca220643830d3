/*
 * Puts a check style on a check box in two steps, the box's colour and then the inherited label
 * style on its button's label. The property registry adds checkColor and applyToCheck to what
 * ButtonLabelStyle registers.
 */
#include "vexel/addons/ui/CheckStyle.h"

#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void CheckStyle::applyToCheck(VxUICheckBox& check) const {
    if (checkColor) check.set_color(*checkColor);
    // A box without a button, or a button without a label, takes only the check colour.
    if (check.button)
        if (const Ref<VxUIText>& label = check.button->get_label()) apply(*label);
}

const VxPropertyRegistry& CheckStyle::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.CheckStyle", &ButtonLabelStyle::staticProperties(),
                               &vxToParent<CheckStyle, ButtonLabelStyle>);
        VxPropertyRegistry::Builder<CheckStyle>(reg)
            .prop(
                "checkColor",
                [](CheckStyle& s) -> std::optional<Int> {
                    // No check colour reads as null rather than as a number.
                    if (!s.checkColor) return std::nullopt;
                    return s.checkColor->toInt();
                },
                [](CheckStyle& s, std::optional<Int> v) {
                    s.checkColor = v ? std::optional<VxColor>(VxColor(*v)) : std::nullopt;
                })
            .method("applyToCheck", [](CheckStyle& s, VxUICheckBox& check) { s.applyToCheck(check); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
