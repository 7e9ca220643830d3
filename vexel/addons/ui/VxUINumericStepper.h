#pragma once

#include <optional>

#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/text/VxText.h"

namespace vexel {

// A number field with plus and minus buttons. The value stays within min..max and is
// shown rounded to `decimals` digits (times 100 with "%" when isPercent). Typing into the
// field sets the value; every button press and edit is reported as widget events.
class VxUINumericStepper : public VxUIGroup, public IVxUIClickable, public IHasParams {
    VX_CLASS_NAME(VxUINumericStepper, "vexel.addons.ui.VxUINumericStepper");
    VX_PROPERTIES(VxUINumericStepper)
public:
    using Button = VxUITypedButton<VxSprite>;

    static constexpr Int STACK_VERTICAL = 0;
    static constexpr Int STACK_HORIZONTAL = 1;
    static inline const String CLICK_EVENT = "click_numeric_stepper";
    static inline const String EDIT_EVENT = "edit_numeric_stepper";
    static inline const String CHANGE_EVENT = "change_numeric_stepper";

    explicit VxUINumericStepper(Float x = 0, Float y = 0, Float stepSize = 1, Float defaultValue = 0,
                                Float min = -999, Float max = 999, Int decimals = 0,
                                Int stack = STACK_HORIZONTAL, Ref<VxText> textField = nullptr,
                                Ref<Button> buttonPlus = nullptr, Ref<Button> buttonMinus = nullptr,
                                Bool isPercent = false);
    ~VxUINumericStepper() override;

    // [SECTION] Fields
    Ref<Button> button_plus;
    Ref<Button> button_minus;
    Ref<VxText> text_field;
    Float stepSize = 0;

    // [SECTION] Properties
    Int get_decimals() const { return _decimals; }
    // Never below 0; rewrites the value.
    Int set_decimals(Int value);
    Float get_min() const { return _min; }
    Float set_min(Float value);
    Float get_max() const { return _max; }
    Float set_max(Float value);
    Float get_value() const { return _value; }
    // Clamped into min..max and shown; not-a-number keeps the previous value.
    Float set_value(Float value);
    Int get_stack() const { return _stack; }
    Int set_stack(Int value);
    Bool get_isPercent() const { return _isPercent; }
    Bool set_isPercent(Bool value);
    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }
    // Stored as the group's colour only; the buttons take it, and a field's background.
    VxColor set_color(VxColor value) override;

    // f rounded half up to `digits` decimals, written without trailing zeros.
    static String decimalize(Float f, Int digits);
    // The longest leading part of the text that reads as a decimal number; NaN for none.
    static Float parseLeadingNumber(const String& text);

    // [SECTION] Handlers
    void onInputTextEvent(const String& text, const String& action);
    void onPlus();
    void onMinus();
    void _doCallback(const String& eventName);

private:
    Int _decimals = 0;
    Float _min = 0;
    Float _max = 10;
    Float _value = 0;
    Int _stack = STACK_HORIZONTAL;
    Bool _isPercent = false;
    std::optional<VxUIParams> _params;
    Bool _skipButtonUpdate = false;
};

}  // namespace vexel
