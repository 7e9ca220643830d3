#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/addons/ui/VxUIFwd.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"

namespace vexel {

class VxUICursor;
class VxUITooltip;
class VxUITooltipManager;
namespace ui_state {
struct Layout;
}

// The screen of the widget library: a root layout container (_ui) that loads the document
// named by _xml_id in create, a tooltip manager, an optional widget cursor, the
// localisation provider, and an optional rebuild of the layout after a resize. It receives
// the widget events of its layout at getEvent, which screens override.
//
// A layout document that cannot be read, or whose loading fails (malformed XML, an inject
// cycle), leaves the screen with an empty root container and a trace line.
class VxUIState : public VxTransitionableState, public IVxUIState {
    VX_CLASS_NAME(VxUIState, "vexel.addons.ui.VxUIState");
    VX_PROPERTIES(VxUIState)
public:
    // Taken by every UI state and sub-state as its provider in create.
    static inline std::shared_ptr<IFireTongue> static_tongue;

    explicit VxUIState(Ref<TransitionData> transIn = nullptr, Ref<TransitionData> transOut = nullptr);
    ~VxUIState() override;

    Bool destroyed = false;
    Ref<VxUICursor> cursor;
    Bool hideCursorOnSubstate = false;
    Ref<VxUITooltipManager> tooltips;
    Bool reload_ui_on_resize = false;
    VxUITextFallback getTextFallback;

    // The root layout container; null before create and after destroy.
    const Ref<VxUI>& get_ui() const { return _ui; }
    // The layout document create loads; set it before the screen opens.
    const String& get_xml_id() const { return _xml_id; }
    void set_xml_id(String id) { _xml_id = std::move(id); }
    // Whether create makes a widget cursor.
    void set_makeCursor(Bool on) { _makeCursor = on; }
    // A rebuild after a resize is pending.
    Bool get_reload() const { return _reload; }

private:
    friend struct ui_state::Layout;

    Bool _cursorHidden = false;
    String _xml_id;
    Bool _makeCursor = false;
    // Variables set before create, handed to the root container.
    std::optional<VxUIVariables> _ui_vars;
    Ref<VxUI> _ui;
    std::shared_ptr<IFireTongue> _tongue;
    Bool _reload = false;
    Int _reload_countdown = 0;

public:
    void create() override;
    void update(Float elapsed) override;
    void destroy() override;
    void openSubState(const Ref<VxSubState>& subState) override;
    void closeSubState() override;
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
    // A new container with the variables collected so far, which are then cleared.
    Ref<VxUI> createUI(const XmlNode& data = {}, IEventGetter* receiver = nullptr, VxUI* parent = nullptr,
                       std::shared_ptr<IFireTongue> provider = nullptr, const String& liveFilePath = "");
    void loadUIFromData(const XmlNode& data);
    void reloadUI();
    String getText(const String& flag, const String& context = "ui", Bool safe = true);
    void setUIVariable(const String& key, const String& value);
    void _cleanupUIVars();
    void cleanup();
};

}  // namespace vexel
