/*
 * Builds a button around a sprite label and keeps that label centred. Creation goes through
 * create, which runs init on the constructed object before it sets colours and label; resize lets
 * the typed button change size first, then centres the label for the new size. For a label that is
 * a group, the members are lined up with each other before the label as a whole is handled by the
 * typed button.
 */
#include "vexel/addons/ui/VxUISpriteButton.h"

#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUISpriteButton::VxUISpriteButton(Float x_, Float y_, Callback onClick)
    : Typed(x_, y_, std::move(onClick)) {}

VxUISpriteButton::~VxUISpriteButton() = default;

Ref<VxUISpriteButton> VxUISpriteButton::create(Float x_, Float y_, const Ref<VxSprite>& asset,
                                               Callback onClick) {
    Ref<VxUISpriteButton> b(new VxUISpriteButton(x_, y_, std::move(onClick)));
    b->init();
    const VxColor white(0xFFFFFFFFu);
    b->up_color = b->over_color = b->down_color = white;
    b->up_toggle_color = b->over_toggle_color = b->down_toggle_color = white;
    // Without an asset set_label is not called, so the button starts with whatever label init
    // left.
    if (asset) b->set_label(asset);
    return b;
}

void VxUISpriteButton::resize(Float w, Float h) {
    Typed::resize(w, h);
    autoCenterLabel();
}

void VxUISpriteButton::autoCenterLabel() {
    if (auto* group = dynamic_cast<VxSpriteGroup*>(get_label().get())) {
        // Puts the centre of each member at 0, so the group is measured below with its members
        // already on a common centre. Members 100 and 40 wide go to x = -50 and -20.
        for (const Ref<VxSprite>& m : group->get_members()) {
            if (!m) continue;
            m->set_x(-0.5 * m->get_width());
            m->set_y(-0.5 * m->get_height());
        }
        // Read once, before the second pass moves anything, so that one size serves for all
        // members. With W = 100, the members 100 and 40 wide end at x = 0 and 30.
        const Float W = group->get_width(), H = group->get_height();
        for (const Ref<VxSprite>& m : group->get_members()) {
            if (!m) continue;
            m->set_x((W - m->get_width()) * 0.5);
            m->set_y((H - m->get_height()) * 0.5);
        }
    }
    Typed::autoCenterLabel();
}

const VxPropertyRegistry& VxUISpriteButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &Typed::staticProperties(), &vxToParent<VxUISpriteButton, Typed>);
        VxPropertyRegistry::Builder<VxUISpriteButton>(reg)
            .method("resize", &VxUISpriteButton::resize)
            .method("autoCenterLabel", &VxUISpriteButton::autoCenterLabel);
        return reg;
    }();
    return r;
}

}  // namespace vexel
