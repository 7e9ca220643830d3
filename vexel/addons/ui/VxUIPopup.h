#pragma once

#include <optional>
#include <vector>

#include "vexel/addons/ui/VxUISubState.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// A modal dialog: a UI sub-state with a title, a body and up to three buttons from a
// layout document (the built-in one by default). The clicked button is reported as
// "click_popup" with its index to the state below, which the popup then leaves. As a
// widget it only stores what it is given: its position and size move nothing.
class VxUIPopup : public VxUISubState, public IVxUIWidget {
    VX_CLASS_NAME(VxUIPopup, "vexel.addons.ui.VxUIPopup");
    VX_PROPERTIES(VxUIPopup)
public:
    static inline const String CLICK_EVENT = "click_popup";
    static constexpr const char* DEFAULT_LAYOUT = "vexel/vexel-ui/xml/default_popup";

    // The texts quickSetup keeps for create.
    struct QuickSetup {
        String title;
        String body;
        std::vector<String> button_labels;
    };

    explicit VxUIPopup(VxColor bgColor = 0);
    ~VxUIPopup() override;

    // Appended to the parameters of every event the popup receives.
    std::optional<VxUIParams> params;
    Bool broadcastToVxUI = true;
    String name;
    Float x = 0, y = 0, alpha = 1, angle = 0;
    Int facing = 0;
    Bool moves = false;
    Ref<VxPoint> offset, origin, scale, scrollFactor, velocity, maxVelocity, acceleration, drag;

    // Kept for create: call it before the popup opens.
    void quickSetup(const String& title, const String& body, const std::vector<String>& buttonLabels);
    void create() override;
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override;
    // The built-in texts by key; any other key comes back as it is.
    static String myGetTextFallback(const String& key, const String& context, Bool safe);
    // Texts given to quickSetup that create has not applied yet.
    Bool hasQuickSetup() const { return _quickSetupParams.has_value(); }
    void _doQuickSetup();
    void _doQuickSetupButtons();

    // [SECTION] Widget
    Float get_width() override { return _width; }
    Float set_width(Float value) override { return _width = value; }
    Float get_height() override { return _height; }
    Float set_height(Float value) override { return _height = value; }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
    // Immovable: the setter keeps what it had.
    Bool get_immovable() const { return _immovable; }
    Bool set_immovable(Bool) { return _immovable; }
    void reset(Float X, Float Y) {
        x = X;
        y = Y;
    }
    void setPosition(Float X, Float Y) { reset(X, Y); }

private:
    std::optional<QuickSetup> _quickSetupParams;
    Float _width = 0, _height = 0;
    Bool _immovable = false;
};

}  // namespace vexel
