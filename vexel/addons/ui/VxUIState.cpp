/*
 * Runs a screen whose contents come from a layout document. create makes the cursor, tooltip
 * manager and root container, loads the layout into that container, and only then starts the
 * tooltips and the base state. A resize does not rebuild at once: onResize arms a countdown, and
 * update runs it down and calls reloadUI, which swaps in a new root. Variables and text lookups
 * work before create too, as setUIVariable collects values until a container exists. Cursor events
 * arrive through a callback and go on to getEvent.
 */
#include "vexel/addons/ui/VxUIState.h"

#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUIStateLayout.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUIState::VxUIState(Ref<TransitionData> transIn, Ref<TransitionData> transOut)
    : VxTransitionableState(std::move(transIn), std::move(transOut)) {}

VxUIState::~VxUIState() = default;

// [SECTION] Life cycle

void VxUIState::create() {
    // Must come before createUI, which hands _tongue to the container. A null static provider
    // leaves the current one in place.
    if (static_tongue) _tongue = static_tongue;
    if (_makeCursor) cursor = createCursor();
    // Made before the layout is loaded, so get_tooltips already returns a manager while widgets
    // are being built; its init waits until they exist.
    tooltips = makeRef<VxUITooltipManager>(this, nullptr);
    _ui = createUI({}, this, nullptr, _tongue, "");
    add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;
    // A failed load puts a different root into _ui, so the steps after this one go through the
    // member and not through a pointer saved earlier.
    ui_state::Layout::loadLayoutAndCursor(*this, "VxUIState");
    tooltips->init();
    VxTransitionableState::create();
    _ui->cleanup();
}

void VxUIState::update(Float elapsed) {
    VxTransitionableState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    // The rebuild comes after the base update and the tooltips, so the root is not replaced while
    // they are running. The decrement happens only while a rebuild is armed and the count is above
    // 0.
    if (_reload && _reload_countdown > 0 && --_reload_countdown == 0) reloadUI();
}

void VxUIState::destroy() {
    destroyed = true;
    // Moving the reference out empties _ui first, so calls that arrive during the teardown find no
    // container and do nothing, and a second destroy skips this block.
    if (Ref<VxUI> ui = std::move(_ui)) {
        ui->destroy();
        remove(ui, true);
    }
    if (Ref<VxUITooltipManager> manager = std::move(tooltips)) manager->destroy();
    VxTransitionableState::destroy();
}

void VxUIState::openSubState(const Ref<VxSubState>& subState) {
    // The flag is set only if the cursor was visible, so closeSubState does not bring back a
    // cursor that the screen had hidden itself.
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        _cursorHidden = true;
        cursor->set_visible(false);
    }
    VxTransitionableState::openSubState(subState);
}

void VxUIState::closeSubState() {
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
    VxTransitionableState::closeSubState();
}

void VxUIState::onResize(Int width, Int height) {
    if (!reload_ui_on_resize) return;
    // The scale mode measures the new window size now, ahead of the rebuild in a later update.
    if (VxG::scaleMode) VxG::scaleMode->onMeasure(width, height);
    // A count of 1 means the next update rebuilds. Several resizes before that update still give
    // one rebuild, since each sets the same count.
    _reload_countdown = 1;
    _reload = true;
}

// With false, a layout that cannot be found leaves the new root unloaded.
void VxUIState::reloadUI() { ui_state::Layout::reload(*this, false, "VxUIState"); }

// [SECTION] Events

void VxUIState::getEvent(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {}

VxUIValue VxUIState::getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {
    return {};
}

void VxUIState::forceFocus(Bool on, IVxUIWidget* widget) {
    // Turning focus off clears it whichever widget is passed.
    if (_ui) _ui->set_focus(on ? widget : nullptr);
}

void VxUIState::onCursorEvent(const String& code, IVxUIWidget* target) {
    getEvent(code, target, {}, nullptr);
}

void VxUIState::onShowTooltip(VxUITooltip*) {}

Ref<VxUICursor> VxUIState::createCursor() {
    // The state holds the cursor as a member, so it never outlives the state.
    return makeRef<VxUICursor>(
        [this](const String& code, IVxUIWidget* target) { onCursorEvent(code, target); });
}

// [SECTION] Layout helpers

Ref<VxUI> VxUIState::createUI(const XmlNode& data, IEventGetter* receiver, VxUI* parent,
                              std::shared_ptr<IFireTongue> provider, const String& liveFilePath) {
    std::optional<VxUI::Variables> variables = std::move(_ui_vars);
    // Moving from an optional leaves it engaged, so this reset is what really empties _ui_vars.
    // The container gets a pointer to the local copy, which is valid until this method returns;
    // with nothing collected it gets null.
    _cleanupUIVars();
    return VxUI::create(data, receiver, parent, std::move(provider), liveFilePath,
                        variables ? &*variables : nullptr);
}

void VxUIState::loadUIFromData(const XmlNode& data) {
    if (_ui) _ui->load(data);
}

String VxUIState::getText(const String& flag, const String& context, Bool safe) {
    // The provider wins over the fallback, and with neither the flag itself is returned, so a
    // missing translation source shows as the raw flag.
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

void VxUIState::setUIVariable(const String& key, const String& value) {
    // Once the container exists the value goes straight to it; before that it waits in _ui_vars
    // for createUI.
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    _ui_vars->set(key, value);
}

void VxUIState::_cleanupUIVars() { _ui_vars.reset(); }

void VxUIState::cleanup() {
    if (_ui) _ui->cleanup();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIState::staticProperties() {
    // Built once, on the first call, and linked to the parent's registry for inherited members.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxTransitionableState::staticProperties(),
                               &vxToParent<VxUIState, VxTransitionableState>);
        VxPropertyRegistry::Builder<VxUIState>(reg)
            .field("destroyed", &VxUIState::destroyed)
            .object<VxUICursor>("cursor", [](VxUIState& s) { return s.cursor; })
            .field("hideCursorOnSubstate", &VxUIState::hideCursorOnSubstate)
            .field("_cursorHidden", &VxUIState::_cursorHidden)
            .field("_xml_id", &VxUIState::_xml_id)
            .field("_makeCursor", &VxUIState::_makeCursor)
            .object<VxUI>("_ui", [](VxUIState& s) { return s._ui; })
            .field("reload_ui_on_resize", &VxUIState::reload_ui_on_resize)
            .field("_reload", &VxUIState::_reload)
            .field("_reload_countdown", &VxUIState::_reload_countdown)
            .method("getText",
                    [](VxUIState& s, const String& flag, std::optional<String> context,
                       std::optional<Bool> safe) {
                        // A member pointer carries no default arguments, so the defaults of the
                        // declaration are repeated here and must be kept in step with it.
                        return s.getText(flag, context.value_or("ui"), safe.value_or(true));
                    })
            .method("setUIVariable", &VxUIState::setUIVariable)
            .method("reloadUI", &VxUIState::reloadUI)
            .method("cleanup", &VxUIState::cleanup);
        return reg;
    }();
    return r;
}

}  // namespace vexel
