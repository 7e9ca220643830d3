/*
 * Runs a sub-state whose contents come from a layout document, using the same shared layout steps
 * as the full UI screen. create builds cursor, tooltip manager and root container, loads the
 * layout, and ends by taking the resize setting from the parent. After a resize, update counts
 * down a few frames and then calls reloadUI, which replaces the root. Most helpers work on that
 * root and check it first, so they do nothing before create or after destroy.
 */
#include "vexel/addons/ui/VxUISubState.h"

#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUIStateLayout.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUISubState::VxUISubState(VxColor bgColor) : VxSubState(bgColor) {}

VxUISubState::~VxUISubState() = default;

// [SECTION] Life cycle

void VxUISubState::create() {
    if (VxUIState::static_tongue) _tongue = VxUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    // The manager takes a state or a sub-state in separate arguments, so the first is null here.
    tooltips = makeRef<VxUITooltipManager>(nullptr, this);
    _ui = createUI({}, this, nullptr, _tongue, "");
    add(_ui);
    // Assigned even when empty, and before the layout is loaded, so that texts built during
    // loading can use it.
    _ui->getTextFallback = getTextFallback;
    ui_state::Layout::loadLayoutAndCursor(*this, "VxUISubState");
    if (VxG::mouse) VxG::mouse->set_visible(true);
    tooltips->init();
    VxSubState::create();
    _ui->cleanup();
    // Overwrites any value set before create, as long as the parent still exists and is a
    // VxUIState; otherwise the sub-state's own setting stands.
    if (Ref<VxState> parent = _parentState.lock())
        if (VxUIState* uiParent = dynamic_cast<VxUIState*>(parent.get()))
            reload_ui_on_resize = uiParent->reload_ui_on_resize;
}

void VxUISubState::update(Float elapsed) {
    VxSubState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    // The test of the count comes before the decrement, so a count of 0 is left alone and cannot
    // run below zero.
    if (_reload && _reload_countdown > 0 && --_reload_countdown == 0) reloadUI();
}

void VxUISubState::destroy() {
    destroyed = true;
    // The manager goes before the container here. Both members are emptied before their objects
    // are destroyed, so a repeated call finds nothing left to destroy.
    if (Ref<VxUITooltipManager> manager = std::move(tooltips)) manager->destroy();
    if (Ref<VxUI> ui = std::move(_ui)) {
        ui->destroy();
        remove(ui, true);
    }
    VxSubState::destroy();
}

void VxUISubState::onResize(Int width, Int height) {
    if (!reload_ui_on_resize) return;
    if (VxG::scaleMode) VxG::scaleMode->onMeasure(width, height);
    // The fifth update after the last resize rebuilds: the count goes 5, 4, 3, 2, 1, 0. Each
    // further resize sets it back to 5, so dragging a window edge does not rebuild the layout on
    // every frame.
    _reload_countdown = 5;
    _reload = true;
}

// With true, the new root is loaded even when no document is found, so "finish_load" is still
// reported.
void VxUISubState::reloadUI() { ui_state::Layout::reload(*this, true, "VxUISubState"); }

// [SECTION] Events

void VxUISubState::getEvent(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {}

VxUIValue VxUISubState::getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {
    return {};
}

void VxUISubState::forceFocus(Bool on, IVxUIWidget* widget) {
    // The widget matters only when focus is turned on; turning it off passes null.
    if (_ui) _ui->set_focus(on ? widget : nullptr);
}

void VxUISubState::onCursorEvent(const String& code, IVxUIWidget* target) {
    getEvent(code, target, {}, nullptr);
}

void VxUISubState::onShowTooltip(VxUITooltip*) {}

Ref<VxUICursor> VxUISubState::createCursor() {
    // The callback holds a plain pointer to this sub-state, so the cursor must not send events
    // after the sub-state is gone.
    return makeRef<VxUICursor>(
        [this](const String& code, IVxUIWidget* target) { onCursorEvent(code, target); });
}

// [SECTION] Layout helpers

Ref<VxUI> VxUISubState::createUI(const XmlNode& data, IEventGetter* receiver, VxUI* parent,
                                 std::shared_ptr<IFireTongue> provider, const String& liveFilePath) {
    // A sub-state collects no variables ahead of create, hence the null.
    return VxUI::create(data, receiver, parent, std::move(provider), liveFilePath, nullptr);
}

String VxUISubState::getText(const String& flag, const String& context, Bool safe) {
    // The order is provider, then fallback, then the flag unchanged.
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

void VxUISubState::cleanup() {
    if (_ui) _ui->cleanup();
}

// Sets the factor on the members one by one and then on the container itself. Null members and
// members without a scroll point are skipped. Widgets added later are not covered, so call it
// again after a rebuild.
void VxUISubState::forceScrollFactor(Float x, Float y) {
    if (!_ui) return;
    if (_ui->get_sprites())
        for (const Ref<VxSprite>& member : *_ui->get_sprites())
            if (member && member->scrollFactor) member->scrollFactor->set(x, y);
    if (_ui->scrollFactor) _ui->scrollFactor->set(x, y);
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUISubState::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSubState::staticProperties(),
                               &vxToParent<VxUISubState, VxSubState>);
        VxPropertyRegistry::Builder<VxUISubState>(reg)
            .field("destroyed", &VxUISubState::destroyed)
            .object<VxUICursor>("cursor", [](VxUISubState& s) { return s.cursor; })
            .field("_makeCursor", &VxUISubState::_makeCursor)
            .field("_xml_id", &VxUISubState::_xml_id)
            .object<VxUI>("_ui", [](VxUISubState& s) { return s._ui; })
            .field("reload_ui_on_resize", &VxUISubState::reload_ui_on_resize)
            .field("_reload", &VxUISubState::_reload)
            .field("_reload_countdown", &VxUISubState::_reload_countdown)
            .method("getText",
                    [](VxUISubState& s, const String& flag, std::optional<String> context,
                       std::optional<Bool> safe) {
                        // Repeats the defaults of getText for callers by name, who may leave out
                        // the context and the safe flag.
                        return s.getText(flag, context.value_or("ui"), safe.value_or(true));
                    })
            .method("reloadUI", &VxUISubState::reloadUI)
            .method("cleanup", &VxUISubState::cleanup)
            .method("forceScrollFactor", &VxUISubState::forceScrollFactor);
        return reg;
    }();
    return r;
}

}  // namespace vexel
