/*
 * Builds a button whose caption is a picture: a temporary text sprite draws the text once, and a
 * copy of its bitmap becomes the frames of the sprite label. The factory runs the constructor,
 * then init, then attaches the label, so the label is first placed with the shifted offsets. A
 * later caption keeps the attached label and replaces only its frames.
 */
#include "vexel/ui/VxSpriteButton.h"

#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxSpriteButton::VxSpriteButton(Float x_, Float y_, Callback onClick)
    : VxTypedButton<VxSprite>(x_, y_, std::move(onClick)) {}

VxSpriteButton::~VxSpriteButton() = default;

Ref<VxSpriteButton> VxSpriteButton::create(Float x_, Float y_, const Ref<VxSprite>& label, Callback onClick) {
    Ref<VxSpriteButton> b(new VxSpriteButton(x_, y_, std::move(onClick)));
    b->init();
    b->set_label(label);
    return b;
}

void VxSpriteButton::init() {
    VxTypedButton<VxSprite>::init();
    // The base offsets (0, 0), (0, 0) and (0, 1) become (-1, 4), (-1, 4) and (-1, 5), so a pressed
    // label still sits one pixel lower.
    for (const Ref<VxPoint>& offset : labelOffsets)
        if (offset) offset->set(offset->x - 1, offset->y + 4);
}

VxSpriteButton* VxSpriteButton::createTextLabel(const std::optional<String>& text,
                                                const std::optional<String>& font, Int size, VxColor color,
                                                const String& align) {
    if (!text) return this;
    Ref<VxText> temp = makeRef<VxText>(0, 0, frameWidth, *text);
    temp->setFormat(font, size, color, align);
    // The status setter takes any Int, hence the range check before indexing. With the default
    // factors, a caption made in the normal status gets alpha 0.8.
    const Int s = get_status();
    if (s >= 0 && static_cast<size_t>(s) < labelAlphas.size())
        temp->set_alpha(labelAlphas[static_cast<size_t>(s)]);
    temp->drawFrame(true);
    Ref<platform::BitmapData> copy;
    std::optional<String> key;
    if (temp->get_graphic() && temp->get_graphic()->bitmap) {
        // Copied, along with the key, before the temporary text is destroyed, so the label does
        // not depend on that text's own bitmap.
        copy = temp->get_graphic()->bitmap->clone();
        key = temp->get_graphic()->key;
    }
    temp->destroy();
    if (!get_label()) set_label(makeRef<VxSprite>());
    if (!copy || !VxG::bitmap) return this;
    if (Ref<VxGraphic> g = VxG::bitmap->add(copy, false, key))
        get_label()->set_frames(VxImageFrame::fromGraphic(g));
    return this;
}

const VxPropertyRegistry& VxSpriteButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxTypedButton<VxSprite>::staticProperties(),
                               &vxToParent<VxSpriteButton, VxTypedButton<VxSprite>>);
        // Absent size, colour and alignment fall back to the same defaults as the C++ declaration.
        VxPropertyRegistry::Builder<VxSpriteButton>(reg).method(
            "createTextLabel",
            [](VxSpriteButton& b, std::optional<String> text, std::optional<String> font,
               std::optional<Int> size, std::optional<Int> color, std::optional<String> align) {
                b.createTextLabel(text, font, size.value_or(8), VxColor(color.value_or(0x333333)),
                                  align.value_or("center"));
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
