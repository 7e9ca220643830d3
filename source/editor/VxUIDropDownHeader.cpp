/*
 * Assembles the header from given or default parts, then reshapes the button so that it takes
 * clicks across the full width while its picture sits at the right end. The geometry is worked out
 * once, in the constructor, from the background's size and the width argument. On destroy the
 * parts still in the group go down with it, and parts removed earlier are destroyed separately.
 */
#include "source/editor/VxUIDropDownHeader.h"

#include "platform/core/Num.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxGraphicAsset;
using vexel::VxUIAssets;

// Given parts are adjusted too: the button is resized and the text moved and coloured black. A
// given background keeps its size, so w should equal its width for the mark to meet the right
// edge.
VxUIDropDownHeader::VxUIDropDownHeader(Int w, Ref<vexel::VxSprite> background_, Ref<vexel::VxUIText> text_,
                                       Ref<vexel::VxUISpriteButton> button_)
    : VxUIGroup(0, 0),
      background(std::move(background_)),
      text(std::move(text_)),
      button(std::move(button_)) {
    if (!background)
        background = platform::makeRef<vexel::VxUI9SliceSprite>(
            0, 0, VxGraphicAsset(String(VxUIAssets::IMG_BOX)), platform::Rectangle(0, 0, w, 20),
            std::vector<Int>{1, 1, 14, 14});
    if (!button) {
        Ref<vexel::VxSprite> mark = platform::makeRef<vexel::VxSprite>(0, 0);
        mark->loadGraphic(VxGraphicAsset(String(VxUIAssets::IMG_DROPDOWN)));
        button = vexel::VxUISpriteButton::create(0, 0, mark);
        button->loadGraphicSlice9(
            vexel::VxUISpriteButton::Assets{VxGraphicAsset(String(VxUIAssets::IMG_BUTTON_THIN))}, 80, 20,
            vexel::VxUISpriteButton::SliceLists{std::vector<Int>{6, 6, 11, 11}}, 0, -1, false, 18, 18);
    }
    // The mark at the right end, the hit box over the whole header.
    button->resize(background->height, background->height);
    button->set_x(background->x + background->width - button->width);
    button->width = w;
    // Only the hit box was widened, so the drawing offset makes up the difference: with w = 120
    // and a 20 pixel frame it drops by 100, which puts the picture 100 pixels right of the
    // button's x.
    if (button->offset) button->offset->set_x(button->offset->x - (w - button->frameWidth));
    button->set_x(offset ? offset->x : 0);
    // The mark is the button's label with an offset of its own, so it needs the same shift to stay
    // on the picture.
    if (const Ref<vexel::VxSprite>& label = button->get_label())
        if (label->offset && button->offset) label->offset->set_x(label->offset->x + button->offset->x);

    if (!text) text = platform::makeRef<vexel::VxUIText>(0, 0, platform::num::toInt(background->width));
    text->set_x(2);
    text->set_y(4);
    text->set_color(vexel::VxColor(0xFF000000u));

    // The text goes in last so that the wide button does not cover it.
    add(background);
    add(button);
    add(text);
}

VxUIDropDownHeader::~VxUIDropDownHeader() = default;

void VxUIDropDownHeader::destroy() {
    // Parts that are no longer members are not reached by the group's destroy.
    std::vector<Ref<vexel::VxSprite>> outside;
    // Membership is tested before the group is destroyed, while it still holds its parts; the
    // references in outside keep the removed ones alive until their own destroy.
    for (const Ref<vexel::VxSprite>& part :
         {Ref<vexel::VxSprite>(background), Ref<vexel::VxSprite>(text), Ref<vexel::VxSprite>(button)})
        if (part && !hasThis(part.get())) outside.push_back(part);
    VxUIGroup::destroy();
    for (const Ref<vexel::VxSprite>& part : outside) part->destroy();
    background = nullptr;
    text = nullptr;
    button = nullptr;
}

const vexel::VxPropertyRegistry& VxUIDropDownHeader::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = VxUIDropDownHeader;
        vexel::VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(),
                                      &vexel::vxToParent<C, VxUIGroup>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .object<vexel::VxSprite>("background", [](C& c) { return c.background.get(); })
            .object<vexel::VxUIText>("text", [](C& c) { return c.text.get(); })
            .object<vexel::VxUISpriteButton>("button", [](C& c) { return c.button.get(); })
            .method("destroy", &C::destroy);
        return reg;
    }();
    return r;
}

}  // namespace game
