/*
 * Keeps a number, the text field that shows it and two step buttons in agreement. Button presses
 * and typing both end in set_value(), which limits the number and rewrites the text, and the
 * handlers then send events through _doCallback(). Setters called from code change the value and
 * text without sending these events. The limits, decimals and percent flag also feed into
 * set_value(), so the text follows whenever one of them changes what is shown. The layout needs
 * the field and both buttons, so the constructor creates them before it calls set_stack().
 */
#include "vexel/addons/ui/VxUINumericStepper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Builds a square default button with an image as its label. The size is provisional, because
// set_stack() resizes the button to suit the field.
Ref<VxUINumericStepper::Button> makeButton(Int size, const char* mark) {
    Ref<VxUINumericStepper::Button> b = VxUINumericStepper::Button::create(0, 0);
    b->loadGraphicSlice9(
        VxUINumericStepper::Button::Assets{VxGraphicAsset(String(VxUIAssets::IMG_BUTTON_THIN))}, size, size,
        VxUINumericStepper::Button::SliceLists{std::vector<Int>{2, 2, 15, 15}}, 0, -1, false, 18, 18);
    Ref<VxSprite> label = makeRef<VxSprite>(0, 0);
    label->loadGraphic(VxGraphicAsset(String(mark)));
    b->set_label(label);
    return b;
}

}  // namespace

VxUINumericStepper::VxUINumericStepper(Float x_, Float y_, Float stepSize_, Float defaultValue, Float min_,
                                       Float max_, Int decimals_, Int stack_, Ref<VxText> textField,
                                       Ref<Button> buttonPlus, Ref<Button> buttonMinus, Bool isPercent_)
    : VxUIGroup(x_, y_) {
    if (!textField) textField = makeRef<VxUIInputText>(0, 0, 25);
    textField->set_x(0);
    textField->set_y(0);
    text_field = textField;
    text_field->set_text(num::toString(defaultValue));
    if (auto* input = dynamic_cast<VxUIInputText*>(text_field.get())) {
        input->set_lines(1);
        input->callback = [this](const String& text, const String& action) {
            onInputTextEvent(text, action);
        };
        // Edits are reported by the stepper's own events, so the field's own broadcast is switched
        // off. The same is done for the two buttons below.
        input->broadcastToVxUI = false;
    }

    stepSize = stepSize_;
    // Decimals and limits come before the default value, so that it is clamped against the
    // requested range. Against the initial 0 to 10 of the members, a default of 50 with a maximum
    // of 100 would be cut to 10.
    set_decimals(decimals_);
    set_min(min_);
    set_max(max_);
    set_value(defaultValue);
    set_isPercent(isPercent_);

    const Int m = num::toInt(text_field->get_height()) + 1;
    // Buttons passed in by the caller are kept, and just the missing ones are built.
    if (!buttonPlus) buttonPlus = makeButton(m, VxUIAssets::IMG_PLUS);
    if (!buttonMinus) buttonMinus = makeButton(m, VxUIAssets::IMG_MINUS);
    button_plus = buttonPlus;
    button_minus = buttonMinus;
    add(text_field);
    add(button_plus);
    add(button_minus);

    if (button_plus->onUp) button_plus->onUp->callback = [this] { onPlus(); };
    if (button_minus->onUp) button_minus->onUp->callback = [this] { onMinus(); };
    button_plus->broadcastToVxUI = false;
    button_minus->broadcastToVxUI = false;

    // Comes last, because set_stack() places nothing until the field and both buttons exist.
    set_stack(stack_);
}

VxUINumericStepper::~VxUINumericStepper() = default;

// [SECTION] Value

String VxUINumericStepper::decimalize(Float f, Int digits) {
    // Scales, rounds and scales back. For 1.25 and one digit, 12.5 + 0.5 is floored to 13 and
    // gives 1.3. A negative half also goes upwards: -1.25 becomes -12 and then -1.2.
    const Float t = std::pow(10.0, digits);
    // Rounded in doubles: no 32-bit cast, so large values keep their digits.
    const Float r = std::floor(f * t + 0.5);
    return num::toString(r / t);
}

Float VxUINumericStepper::parseLeadingNumber(const String& text) {
    size_t i = 0;
    const size_t n = text.size();
    auto digit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Requires a digit before or after the point: "5." and ".5" are numbers, while "-" and "." end
    // as not-a-number.
    bool any = false;
    while (digit(i)) ++i, any = true;
    if (i < n && text[i] == '.') {
        ++i;
        while (digit(i)) ++i, any = true;
    }
    if (!any) return std::nan("");
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only if a digit follows it, so "2e3" reads as 2000 and "2e" as 2.
        size_t k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    // strtod gets just the part scanned above, so the other forms it understands stay out: "0x10"
    // reads as 0, and "inf" has already been returned as not-a-number.
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

Float VxUINumericStepper::set_value(Float v) {
    if (std::isnan(v)) v = _value;
    _value = v;
    // The maximum is applied last and wins if the limits cross: with a minimum of 5 and a maximum
    // of 3, the value 4 goes to 5 and then to 3.
    if (_value < _min) _value = _min;
    if (_value > _max) _value = _max;
    // An infinite value can get past the clamp when a limit is itself infinite. It is replaced by
    // the minimum if that is finite, otherwise by 0.
    if (!std::isfinite(_value)) _value = std::isfinite(_min) ? _min : 0;
    if (text_field) {
        // Rounding and percent affect the text alone. With no decimals 0.25 is shown as "25%"
        // while the value stays 0.25, and later steps start from the unrounded number.
        if (_isPercent)
            text_field->set_text(decimalize(_value * 100, _decimals) + "%");
        else
            text_field->set_text(decimalize(_value, _decimals));
    }
    return _value;
}

Float VxUINumericStepper::set_min(Float v) {
    // The limit is stored first, because set_value() clamps against the stored one. The value is
    // touched only if it now lies outside.
    _min = v;
    if (v > _value) set_value(v);
    return _min;
}

Float VxUINumericStepper::set_max(Float v) {
    _max = v;
    if (v < _value) set_value(v);
    return _max;
}

Int VxUINumericStepper::set_decimals(Int v) {
    _decimals = std::max(0, v);
    set_value(_value);
    return _decimals;
}

Bool VxUINumericStepper::set_isPercent(Bool v) {
    _isPercent = v;
    // Sets the value to itself in order to redraw the text with or without the percent sign.
    set_value(_value);
    return _isPercent;
}

Bool VxUINumericStepper::set_skipButtonUpdate(Bool v) {
    _skipButtonUpdate = v;
    if (button_plus) button_plus->set_skipButtonUpdate(v);
    if (button_minus) button_minus->set_skipButtonUpdate(v);
    return v;
}

VxColor VxUINumericStepper::set_color(VxColor v) {
    color = v;
    if (button_plus) button_plus->set_color(v);
    if (button_minus) button_minus->set_color(v);
    // An input field takes the colour as its background, while a plain text has no such call here
    // and is coloured itself.
    if (auto* input = dynamic_cast<VxInputText*>(text_field.get()))
        input->set_backgroundColor(v.value);
    else if (text_field)
        text_field->set_color(v);
    return v;
}

// [SECTION] Layout

Int VxUINumericStepper::set_stack(Int s) {
    // The mode is stored even if nothing can be laid out yet. An unknown mode is stored too, but
    // leaves sizes and positions as they are.
    _stack = s;
    if (!text_field || !button_plus || !button_minus) return _stack;
    // An input field gets one extra pixel on each side, which lines the buttons up with its outer
    // edge. A plain text gets none.
    const Float o = dynamic_cast<VxUIInputText*>(text_field.get()) ? 1 : 0;
    const Float fieldHeight = text_field->get_height();
    Int size;
    // For a field 24 high, side-by-side buttons are 26 high and run from -1 to 25. Stacked ones
    // are 13 high, running from -1 to 12 and from 12 to 25, so they meet without a gap.
    if (s == STACK_HORIZONTAL)
        size = num::toInt(fieldHeight) + 2;
    else if (s == STACK_VERTICAL)
        size = 1 - num::toInt(fieldHeight * -0.5);
    else
        return _stack;
    for (Button* b : {button_plus.get(), button_minus.get()})
        if (b->height != size) b->resize(size, size);
    button_plus->set_x(text_field->x + text_field->get_width() + o);
    button_plus->set_y(text_field->y - o);
    if (s == STACK_HORIZONTAL) {
        button_minus->set_x(button_plus->x + button_plus->width);
        button_minus->set_y(button_plus->y);
    } else {
        button_minus->set_x(button_plus->x);
        button_minus->set_y(text_field->y + fieldHeight - button_minus->height + o);
    }
    return _stack;
}

// [SECTION] Handlers

void VxUINumericStepper::onInputTextEvent(const String& typed, const String& /*action*/) {
    // Keeps the stepper alive until both events are sent, since a listener may release it.
    // onPlus() and onMinus() do the same.
    Ref<VxUINumericStepper> self(this);
    // Clearing the field counts as entering the minimum.
    const String text = typed.empty() ? num::toString(_min) : typed;
    // A number still being typed ("2.") is left as it is.
    if (std::count(text.begin(), text.end(), '.') == 1 && text.back() == '.') return;
    // Text without a leading number parses to not-a-number, so set_value() keeps the old value and
    // restores its text. Both events are still sent.
    set_value(parseLeadingNumber(text));
    _doCallback(EDIT_EVENT);
    _doCallback(CHANGE_EVENT);
}

void VxUINumericStepper::onPlus() {
    Ref<VxUINumericStepper> self(this);
    // The clamp can shorten a step: with a maximum of 10 and a step of 3, 9 goes to 10, and a
    // minus press then gives 7. At the limit the value stays put, but the events still go out.
    set_value(_value + stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void VxUINumericStepper::onMinus() {
    Ref<VxUINumericStepper> self(this);
    set_value(_value - stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void VxUINumericStepper::_doCallback(const String& eventName) {
    // The value is read after the change and goes out with the stepper as sender and its params
    // attached. Turning broadcastToVxUI off silences all three events.
    if (broadcastToVxUI) VxUI::event(eventName, this, _value, _params);
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUINumericStepper::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUINumericStepper;
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .object<Button>("button_plus", [](C& c) { return c.button_plus.get(); })
            .object<Button>("button_minus", [](C& c) { return c.button_minus.get(); })
            .object<VxText>("text_field", [](C& c) { return c.text_field.get(); })
            .field("stepSize", &C::stepSize)
            .prop("decimals", &C::get_decimals, &C::set_decimals)
            .prop("min", &C::get_min, &C::set_min)
            .prop("max", &C::get_max, &C::set_max)
            .prop("value", &C::get_value, &C::set_value)
            .prop("stack", &C::get_stack, &C::set_stack)
            .prop("isPercent", &C::get_isPercent, &C::set_isPercent)
            .prop("skipButtonUpdate", &C::get_skipButtonUpdate, &C::set_skipButtonUpdate)
            .method("set_decimals", &C::set_decimals)
            .method("set_min", &C::set_min)
            .method("set_max", &C::set_max)
            .method("set_value", &C::set_value)
            .method("set_stack", &C::set_stack)
            .method("set_isPercent", &C::set_isPercent)
            .method("set_skipButtonUpdate", &C::set_skipButtonUpdate)
            .method("set_color", [](C& c, Int v) { return Int(c.set_color(VxColor(uint32_t(v))).value); })
            .method("set_params",
                    [](C& c, std::optional<std::vector<Dynamic>> values) {
                        // A null argument clears the params, which is different from setting an
                        // empty list.
                        if (!values) return c.set_params(std::nullopt);
                        c.set_params(VxUIParams(values->begin(), values->end()));
                    })
            .staticMethod("decimalize", [](Float f, Int digits) { return C::decimalize(f, digits); })
            .method("_onInputTextEvent", &C::onInputTextEvent)
            .method("_onPlus", &C::onPlus)
            .method("_onMinus", &C::onMinus)
            .method("_doCallback", &C::_doCallback);
        addConstant(reg, "STACK_VERTICAL", Dynamic(STACK_VERTICAL));
        addConstant(reg, "STACK_HORIZONTAL", Dynamic(STACK_HORIZONTAL));
        addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        addConstant(reg, "EDIT_EVENT", Dynamic(EDIT_EVENT));
        addConstant(reg, "CHANGE_EVENT", Dynamic(CHANGE_EVENT));
        addParamsProperty<C>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
