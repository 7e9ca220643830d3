#pragma once

#include <memory>
#include <utility>

#include "vexel/VxSubState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"

namespace vexel {

class VxUITooltip;
namespace ui_state {
struct Layout;
}

// The UI state's counterpart for sub-states (pop-ups): a root layout container loaded from
// _xml_id in create, a tooltip manager, an optional widget cursor and the localisation
// provider. Creating it shows the mouse cursor; it takes reload_ui_on_resize from a UI
// state parent. A layout that fails to load leaves an empty root container and a trace.
class VxUISubState : public VxSubState, public IVxUIState {
    VX_CLASS_NAME(VxUISubState, "vexel.addons.ui.VxUISubState");
    VX_PROPERTIES(VxUISubState)
public:
    explicit VxUISubState(VxColor bgColor = 0);
    ~VxUISubState() override;

    Bool destroyed = false;
    Ref<VxUICursor> cursor;
    Ref<VxUITooltipManager> tooltips;
    Bool reload_ui_on_resize = false;
    VxUI::TextFallback getTextFallback;

    // The root layout container; null before create and after destroy.
    const Ref<VxUI>& get_ui() const { return _ui; }
    // The layout document create and reloadUI load.
    const String& get_xml_id() const { return _xml_id; }
    void set_xml_id(String id) { _xml_id = std::move(id); }
    // Whether create makes a widget cursor.
    void set_makeCursor(Bool on) { _makeCursor = on; }
    // A rebuild after a resize is pending.
    Bool get_reload() const { return _reload; }

private:
    friend struct ui_state::Layout;

    Bool _makeCursor = false;
    String _xml_id;
    Ref<VxUI> _ui;
    std::shared_ptr<IFireTongue> _tongue;
    Bool _reload = false;
    Int _reload_countdown = 0;

public:
    void create() override;
    void update(Float elapsed) override;
    void destroy() override;
    void onResize(Int width, Int height) override;

    // [SECTION] IVxUIState
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override;
    VxUIValue getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                         const VxUIParams* params) override;
    void forceFocus(Bool on, IVxUIWidget* widget) override;
    VxUITooltipManager* get_tooltips() override { return tooltips.get(); }
    VxUICursor* get_cursor() override { return cursor.get(); }
    const std::shared_ptr<IFireTongue>& get_tongue() override { return _tongue; }

    void onCursorEvent(const String& code, IVxUIWidget* target);
    virtual void onShowTooltip(VxUITooltip* tooltip);
    Ref<VxUICursor> createCursor();
    Ref<VxUI> createUI(const XmlNode& data = {}, IEventGetter* receiver = nullptr, VxUI* parent = nullptr,
                       std::shared_ptr<IFireTongue> provider = nullptr, const String& liveFilePath = "");
    void reloadUI();
    String getText(const String& flag, const String& context = "ui", Bool safe = true);
    void cleanup();
    // Every member of the root container, then the container, gets the scroll factor.
    void forceScrollFactor(Float x, Float y);
};

}  // namespace vexel
