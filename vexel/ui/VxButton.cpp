/*
 * Builds a button with a text caption and exposes it to access by name. The create function
 * constructs the object, then calls init, which shifts the caption offsets, and only then
 * initLabel, since the label is placed from those offsets. Later text changes go to the existing
 * label, or through initLabel when there is none.
 */
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxButton::VxButton(Float x_, Float y_, Callback onClick)
    : VxTypedButton<VxText>(x_, y_, std::move(onClick)) {}

VxButton::~VxButton() = default;

Ref<VxButton> VxButton::create(Float x_, Float y_, std::optional<String> text, Callback onClick) {
    Ref<VxButton> b(new VxButton(x_, y_, std::move(onClick)));
    b->init();
    b->initLabel(text);
    return b;
}

void VxButton::init() {
    VxTypedButton<VxText>::init();
    // Changes the points in place, after the base set-up and before any label reads them; null
    // entries are skipped.
    for (const Ref<VxPoint>& offset : labelOffsets)
        if (offset) offset->set(offset->x - 1, offset->y + 3);
}

void VxButton::initLabel(const std::optional<String>& text) {
    if (!text) return;
    const VxPoint* normal = labelOffsets.empty() ? nullptr : labelOffsets[0].get();
    // Placed by the first offset, or at the button's own position without one: a button at (10,
    // 20) with offset (-1, 3) puts its label at (9, 23).
    Ref<VxText> label =
        makeRef<VxText>(x + (normal ? normal->x : 0), y + (normal ? normal->y : 0), 80, *text);
    set_label(label);
    label->setFormat(std::nullopt, 8, VxColor(0x333333u), String("center"));
    const Int s = get_status();
    // A status with no entry in labelAlphas leaves the label's alpha as it was; the sign test must
    // come before the cast to size_t.
    if (s >= 0 && static_cast<size_t>(s) < labelAlphas.size())
        label->set_alpha(labelAlphas[static_cast<size_t>(s)]);
    label->drawFrame(true);
}

std::optional<String> VxButton::get_text() const {
    if (!get_label()) return std::nullopt;
    return get_label()->text;
}

String VxButton::set_text(const String& text) {
    if (!get_label())
        initLabel(text);
    else
        get_label()->set_text(text);
    return text;
}

void VxButton::resetHelpers() {
    VxTypedButton<VxText>::resetHelpers();
    if (const Ref<VxText>& label = get_label()) {
        label->frameWidth = num::toInt(get_width());
        label->set_fieldWidth(label->frameWidth);
        label->set_size(label->get_size());
    }
}

const VxPropertyRegistry& VxButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxTypedButton<VxText>::staticProperties(),
                               &vxToParent<VxButton, VxTypedButton<VxText>>);
        VxPropertyRegistry::Builder<VxButton>(reg)
            .prop("text", &VxButton::get_text,
                  [](VxButton& b, std::optional<String> v) {
                      // Writing null by name is ignored, so the current caption stays.
                      if (v) b.set_text(*v);
                  })
            .method("initLabel", [](VxButton& b, std::optional<String> text) { b.initLabel(text); })
            .method("get_text", &VxButton::get_text)
            .method("set_text", [](VxButton& b, const String& text) { return b.set_text(text); })
            .method("resetHelpers", &VxButton::resetHelpers);
        return reg;
    }();
    return r;
}

}  // namespace vexel
