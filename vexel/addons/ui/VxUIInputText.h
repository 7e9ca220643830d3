#pragma once

#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"

namespace vexel {

// The widget form of the input field: a name, and every edit sent as widget events.
class VxUIInputText : public VxInputText, public IVxUIWidget, public IHasParams, public IResizable {
    VX_CLASS_NAME(VxUIInputText, "vexel.addons.ui.VxUIInputText");
    VX_PROPERTIES(VxUIInputText)
public:
    static inline const String CHANGE_EVENT = "change_input_text";
    static inline const String ENTER_EVENT = "enter_input_text";
    static inline const String DELETE_EVENT = "delete_input_text";
    static inline const String INPUT_EVENT = "input_input_text";

    explicit VxUIInputText(Float x = 0, Float y = 0, Int width = 150,
                           std::optional<String> text = std::nullopt, Int size = 8,
                           uint32_t textColor = 0xFF000000u, uint32_t backgroundColor = 0xFFFFFFFFu,
                           Bool embeddedFont = true);
    ~VxUIInputText() override;

    String name;
    Bool broadcastToVxUI = true;

    // The callback first; then, while broadcasting: backspace and delete send delete then
    // change, input sends input then change, enter sends enter only.
    void onChange(const String& action) override;
    // The hitbox only; the text field keeps its width.
    void resize(Float w, Float h) override;

    // [SECTION] Widget
    Float get_width() override { return VxInputText::get_width(); }
    Float set_width(Float value) override { return VxInputText::set_width(value); }
    Float get_height() override { return VxInputText::get_height(); }
    Float set_height(Float value) override { return VxInputText::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
    const std::optional<VxUIParams>& get_params() override { return params; }
    void set_params(std::optional<VxUIParams> value) override { VxInputText::set_params(std::move(value)); }
};

}  // namespace vexel
