/*
 * Shows and hides the debugger's panels in answer to key presses. A toggle key leads to setShown,
 * which builds the panels or tears them down and adds or removes the afterStep listener to match.
 * The stage is held weakly, while the lambdas given to the stage and the application hold the
 * overlay strongly and so keep it alive.
 */
#include "vexel/system/debug/DebuggerOverlay.h"

#include <algorithm>

#include "platform/app/Application.h"

#include "vexel/VxG.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace vexel {

Ref<DebuggerOverlay> DebuggerOverlay::install(platform::Stage& stage) {
    Ref<DebuggerOverlay> overlay(new DebuggerOverlay(stage));
    DebuggerOverlay* self = overlay.get();
    stage.addEventListener(
        platform::KeyboardEvent::KEY_DOWN, [overlay](platform::Event& e) { overlay->onKeyDown(e); }, 0, self);
    // The panels go before the stage does: their listeners are on it.
    if (platform::Application* app = platform::Application::current())
        app->addEventListener(platform::Event::EXIT, [overlay](platform::Event&) { overlay->shutdown(); });
    return overlay;
}

DebuggerOverlay::~DebuggerOverlay() {
    if (_updating && VxG::signals) VxG::signals->postUpdate.remove(this, &DebuggerOverlay::afterStep);
}

void DebuggerOverlay::shutdown() {
    // Removing the key listener can drop a last reference to this object, so one is held until the
    // method returns.
    Ref<DebuggerOverlay> keep(this);
    setShown(false);
    if (platform::Stage* stage = _stage.get())
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
    _stage.reset();
}

// Hidden panels are taken down: every display object costs the frame's broadcast a look,
// listening or not. The windows are made again with the same saved entries.
void DebuggerOverlay::teardown() {
    if (_interaction) _interaction->destroy();
    if (_watch) _watch->destroy();
    if (_root) {
        if (platform::DisplayObjectContainer* parent = _root->get_parent()) parent->removeChild(_root);
    }
    while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
    // A null _root is also what lets the next build run.
    _interaction = nullptr;
    _watch = nullptr;
    _root = nullptr;
}

void DebuggerOverlay::onKeyDown(platform::Event& event) {
    auto* k = dynamic_cast<platform::KeyboardEvent*>(&event);
    // A held key sends repeats, and each would toggle the panels again.
    if (!k || k->repeat || !VxG::debugger) return;
    const auto& keys = VxG::debugger->toggleKeys;
    const Int key = Int(k->keyCode);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return;
    if (!_shown && keyTakenByGame && keyTakenByGame(key)) return;
    toggle();
}

void DebuggerOverlay::build() {
    platform::Stage* stage = _stage.get();
    if (!stage || _root) return;
    // The first build records the window counter and later ones rewind it: if it stood at 3, every
    // rebuild numbers its windows from 3 again.
    if (_firstWindowId < 0)
        _firstWindowId = Window::windowAmount;
    else
        Window::windowAmount = _firstWindowId;
    _root = makeRef<VxDebugger>();
    stage->addChild(_root);
    // Comes before the panels are made, so that a tooltip added by one finds its container.
    Tooltip::init(_root.get());
    _interaction = makeRef<Interaction>(_root.get());
    _root->addChild(_interaction);
    const platform::Rectangle area(0, 0, stage->stageWidth, stage->stageHeight);
    _watch = makeRef<Watch>("Watch", nullptr, 220, 120, true, &area);
    // On a 1280 by 720 stage this gives (1050, 590), which leaves 10 pixels to the right of and
    // below the 220 by 120 window.
    _watch->reposition(stage->stageWidth - 230, stage->stageHeight - 130);
    _root->addChild(_watch);
}

void DebuggerOverlay::setShown(Bool shown) {
    if (shown == _shown || !VxG::debugger) return;
    if (shown) build();
    // With the stage gone nothing was built, and the overlay stays hidden.
    if (!_root) return;
    _shown = shown;
    // Listeners already read the new state here, and when hiding, the panels still exist until the
    // dispatch is over.
    VxG::debugger->set_visible(shown);
    VxG::debugger->visibilityChanged.dispatch();
    if (!shown) teardown();
    if (!VxG::signals) return;
    if (shown && !_updating) VxG::signals->postUpdate.add(this, &DebuggerOverlay::afterStep);
    if (!shown && _updating) VxG::signals->postUpdate.remove(this, &DebuggerOverlay::afterStep);
    _updating = shown;
}

void DebuggerOverlay::afterStep() {
    if (_interaction) _interaction->update();
}

}  // namespace vexel
