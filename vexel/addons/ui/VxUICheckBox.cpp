/*
 * Builds a check box from three group members, a box picture, a mark and a button whose label is
 * the text, and keeps them in step. A click on the button runs _clickCheck, which flips mark and
 * state before it tells the callback and the UI. A new text only sets checkbox_dirty; the next
 * update measures the label and sizes the button to it. The label sits at an offset from the
 * button and the button's height follows the box, so the anchor methods have to run again when the
 * box or the text offsets change. The registry at the end offers the same members by name.
 */
#include "vexel/addons/ui/VxUICheckBox.h"

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// A given sprite is returned itself, not copied, and animated has no effect on it. A null sprite
// counts as no picture and gets the fallback asset.
Ref<VxSprite> makePicture(const VxUICheckBox::Picture& picture, const char* fallback, Bool animated) {
    if (const Ref<VxSprite>* sprite = std::get_if<Ref<VxSprite>>(&picture))
        if (*sprite) return *sprite;
    Ref<VxSprite> made = makeRef<VxSprite>();
    if (const VxGraphicAsset* asset = std::get_if<VxGraphicAsset>(&picture))
        made->loadGraphic(*asset, animated);
    else
        made->loadGraphic(VxGraphicAsset(String(fallback)), animated);
    return made;
}

Dynamic checkedRecord() { return Dynamic{{"name", "checked"}, {"value", false}}; }

}  // namespace

VxUICheckBox::VxUICheckBox(Float x_, Float y_, Picture boxPicture, Picture checkPicture,
                           std::optional<String> label, Int labelWidth, std::optional<VxUIParams> params_,
                           Callback callback_)
    : VxUIGroup(0, 0) {
    callback = std::move(callback_);
    // Called even without a list, so that _params holds at least the "checked" record when
    // _clickCheck sends it.
    set_params(std::move(params_));

    box = makePicture(boxPicture, VxUIAssets::IMG_CHECK_BOX, true);

    // Both skin flags are false, so the button starts at size 0 by 0; its clear skin follows
    // below, once the box has given the width and height.
    button = VxUIButton::create(
        0, 0, label, [this] { _clickCheck(); }, false, false);
    if (button->get_label()) {
        button->get_label()->setFormat(std::nullopt, 8, VxColor(0xFFFFFFu), String("left"),
                                       VxTextBorderStyle::OUTLINE, VxColor(0u));
        button->get_label()->set_fieldWidth(labelWidth);
    }
    // All six state colours get the same white, so no state of the button is left with a label
    // colour of its own.
    for (std::optional<VxColor>* c :
         {&button->up_color, &button->over_color, &button->down_color, &button->up_toggle_color,
          &button->over_toggle_color, &button->down_toggle_color})
        *c = VxColor(0xFFFFFFu);

    // With a box 16 wide, box_space 2 and a labelWidth of 100 the button is 118 wide, covering
    // box, gap and label. The box must be loaded by now, as its size is read here.
    const Int w = num::toInt(box->width + box_space + labelWidth);
    const Int h = num::toInt(box->height);
    // Empty names give a clear picture: the button draws only its label.
    button->loadGraphicSlice9(
        VxUIButton::Assets{VxGraphicAsset(String()), VxGraphicAsset(String()), VxGraphicAsset(String())}, w,
        h);
    // The button was centred on its label while it had no size yet; centred again at its
    // real size, the label starts at the button's corner (anchorLabelX then moves it right
    // of the box) and sits level with the box.
    button->autoCenterLabel();
    max_width = w;
    if (button->onUp) button->onUp->callback = [this] { _clickCheck(); };

    mark = makePicture(checkPicture, VxUIAssets::IMG_CHECK_MARK, false);

    // Added from back to front: the mark lies over the box, and the button with its label comes
    // last.
    add(box);
    add(mark);
    add(button);
    anchorLabelX();
    anchorLabelY();

    // The hidden mark and _checked must agree, as _clickCheck sets both from _checked alone.
    mark->set_visible(false);
    button->setAllLabelOffsets(0, 0);
    _checked = false;

    // The group is built at 0, 0 and moved only when its parts are in it. The text offsets come
    // last, so that both anchors run once more at the final position.
    set_x(x_);
    set_y(y_);
    set_textX(0);
    set_textY(0);
}

VxUICheckBox::~VxUICheckBox() = default;

// [SECTION] Properties

Bool VxUICheckBox::set_checked(Bool value) {
    // The mark can be null after destroy, or when it was cleared by name; the state is still
    // stored.
    if (mark) mark->set_visible(value);
    return _checked = value;
}

std::optional<String> VxUICheckBox::get_text() const {
    if (!button || !button->get_label()) return std::nullopt;
    return button->get_label()->text;
}

std::optional<String> VxUICheckBox::set_text(std::optional<String> value) {
    // Null empties the label but is returned as null. The flag is raised even without a label;
    // update then leaves it standing until there is one.
    if (button && button->get_label()) button->get_label()->set_text(value.value_or(String()));
    checkbox_dirty = true;
    return value;
}

Float VxUICheckBox::set_textX(Float value) {
    _textX = value;
    anchorLabelX();
    return value;
}

Float VxUICheckBox::set_textY(Float value) {
    _textY = value;
    anchorLabelY();
    return value;
}

void VxUICheckBox::anchorLabelX() {
    if (!button || !box) return;
    // An offset is subtracted from the drawing position, so a negative one moves the label right:
    // box width 16, box_space 2 and _textX 3 give -21, and the text starts 21 pixels into the
    // button.
    if (const Ref<VxUIText>& label = button->get_label())
        if (label->offset) label->offset->set_x(-(box->width + box_space + _textX));
}

void VxUICheckBox::anchorLabelY() {
    if (!button || !box) return;
    // Centres the button on the box, whichever is taller: box y 10 and height 16 with a button
    // height of 20 give 10 + (16 - 20) * 0.5 = 8, before _textY is added.
    button->set_y(box->y + (box->height - button->height) * 0.5 + _textY);
}

Bool VxUICheckBox::set_skipButtonUpdate(Bool value) {
    _skipButtonUpdate = value;
    if (button) button->set_skipButtonUpdate(value);
    return value;
}

void VxUICheckBox::set_params(std::optional<VxUIParams> value) {
    // The caller's entries keep their order and the record goes last: two values given make a list
    // of three. The former list is replaced, not extended.
    VxUIParams list = value ? std::move(*value) : VxUIParams();
    list.emplace_back(checkedRecord());
    _params = std::move(list);
}

Ref<VxUIText> VxUICheckBox::getLabel() { return button ? button->get_label() : nullptr; }

Ref<VxUIText> VxUICheckBox::setLabel(const Ref<VxUIText>& label) {
    // Without a button the label is not kept and null is returned; otherwise the result is what
    // the button holds afterwards.
    if (!button) return nullptr;
    button->set_label(label);
    return button->get_label();
}

// [SECTION] Overrides

void VxUICheckBox::_clickCheck() {
    // A hidden check box ignores the click: no flip, no callback, no event.
    if (!visible) return;
    // The callback may drop the last outside reference to this check box; this one keeps it alive
    // until the event has been raised.
    Ref<VxUICheckBox> self(this);
    if (mark) mark->set_visible(!_checked);
    _checked = !_checked;
    // The state is already flipped, so get_checked gives the new value here. If the callback calls
    // set_checked, the event below carries that later value.
    if (callback) callback();
    if (broadcastToVxUI) VxUI::event(CLICK_EVENT, this, _checked, _params);
}

void VxUICheckBox::update(Float elapsed) {
    VxUIGroup::update(elapsed);
    // The flag stays up on each early return, so the layout is put off rather than lost.
    if (!checkbox_dirty || !button || !box) return;
    const Ref<VxUIText>& label = button->get_label();
    if (!label) return;
    // Forces the label to redraw now, because the text width read below must be that of the new
    // text.
    label->drawFrame(true);
    anchorLabelX();
    anchorLabelY();
    const Float textWidth = label->textField ? label->textField->get_textWidth() : 0;
    // Fits the click area to the text drawn, not to the labelWidth given at construction: a frame
    // 16 wide, box_space 2 and a text 60 wide make 78.
    button->set_width(box->frameWidth + box_space + textWidth);
    checkbox_dirty = false;
}

// Goes past VxUIGroup to VxBasic, so that showing the check box again does not bring up the mark
// of an unchecked one.
Bool VxUICheckBox::set_visible(Bool value) { return VxBasic::set_visible(value); }

VxColor VxUICheckBox::set_color(VxColor value) {
    if (button && button->get_label()) button->get_label()->set_color(value);
    return VxUIGroup::set_color(value);
}

void VxUICheckBox::destroy() {
    // Parts taken out of the group are not destroyed by it; the members are, once.
    const Ref<VxSprite> parts[] = {mark, box, button};
    // Membership is noted before the group is destroyed, while it can still be asked. The
    // references in parts keep all three objects alive until the loop below is done.
    bool outside[3];
    for (int i = 0; i < 3; ++i) outside[i] = parts[i] && !hasThis(parts[i].get());
    VxUIGroup::destroy();
    for (int i = 0; i < 3; ++i)
        if (outside[i]) parts[i]->destroy();
    mark = nullptr;
    box = nullptr;
    button = nullptr;
    // Lets go of what the callback captured, which might include a reference back to this check
    // box.
    callback = nullptr;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUICheckBox::staticProperties() {
    // Built once, on the first call. Names not found here can be looked up in VxUIGroup's
    // registry, with vxToParent converting the object pointer for it.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(),
                               &vxToParent<VxUICheckBox, VxUIGroup>);
        VxPropertyRegistry::Builder<VxUICheckBox>(reg)
            .object<VxSprite>(
                "box", [](VxUICheckBox& c) { return c.box.get(); },
                [](VxUICheckBox& c, VxSprite* s) { c.box = Ref<VxSprite>(s); })
            .object<VxSprite>(
                "mark", [](VxUICheckBox& c) { return c.mark.get(); },
                [](VxUICheckBox& c, VxSprite* s) { c.mark = Ref<VxSprite>(s); })
            .object<VxUIButton>("button", [](VxUICheckBox& c) { return c.button.get(); })
            .field("max_width", &VxUICheckBox::max_width)
            .prop("checked", &VxUICheckBox::get_checked, &VxUICheckBox::set_checked)
            .field("textIsClickable", &VxUICheckBox::textIsClickable)
            .field("checkbox_dirty", &VxUICheckBox::checkbox_dirty)
            .prop("textX", &VxUICheckBox::get_textX, &VxUICheckBox::set_textX)
            .prop("textY", &VxUICheckBox::get_textY, &VxUICheckBox::set_textY)
            .field("box_space", &VxUICheckBox::box_space)
            .prop("skipButtonUpdate", &VxUICheckBox::get_skipButtonUpdate,
                  &VxUICheckBox::set_skipButtonUpdate)
            .prop("text", &VxUICheckBox::get_text, &VxUICheckBox::set_text)
            .method("set_checked", &VxUICheckBox::set_checked)
            .method("set_text", &VxUICheckBox::set_text)
            .method("set_textX", &VxUICheckBox::set_textX)
            .method("set_textY", &VxUICheckBox::set_textY)
            .method("anchorLabelX", &VxUICheckBox::anchorLabelX)
            .method("anchorLabelY", &VxUICheckBox::anchorLabelY)
            .method("anchorTime", [](VxUICheckBox& c, std::optional<Dynamic>) { c.anchorTime(); })
            .method("set_skipButtonUpdate", &VxUICheckBox::set_skipButtonUpdate)
            .method("set_params",
                    [](VxUICheckBox& c, std::optional<std::vector<Dynamic>> values) {
                        // Null is passed on as null before the iterators below would read the
                        // list; set_params then stores the record alone.
                        if (!values) return c.set_params(std::nullopt);
                        c.set_params(VxUIParams(values->begin(), values->end()));
                    })
            .method("getLabel", [](VxUICheckBox& c) { return c.getLabel(); })
            .method("setLabel", [](VxUICheckBox& c, Ref<VxUIText> t) { return c.setLabel(t); })
            .method("_clickCheck", &VxUICheckBox::_clickCheck);
        addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        // Added apart from the builder's entries because a parameter may be a widget, which needs
        // its own conversion by name.
        addParamsProperty<VxUICheckBox>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
