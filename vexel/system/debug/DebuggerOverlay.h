#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/debug/watch/Watch.h"

namespace vexel {

// The debugger's panels for a developer who asks for them: install listens on the stage
// for the debugger front-end's toggle keys; a press builds the panels (the interaction
// window and a watch window) above the game and the next takes them down again (the
// selection and the active tool go with them), so that nothing of them is left per frame
// while hidden. While shown the interaction window is updated after every game step.
// The stage's key listener keeps the overlay.
class DebuggerOverlay : public RefCounted {
public:
    static Ref<DebuggerOverlay> install(platform::Stage& stage);
    ~DebuggerOverlay() override;

    void setShown(Bool shown);
    // Takes the panels and every listener down (the application's exit does it).
    void shutdown();
    void toggle() { setShown(!_shown); }
    Bool get_shown() const { return _shown; }
    // Whether the game takes the key now (its screenshot key on the play screen, say): while the
    // panels are hidden such a key is left to the game and does not show them.
    std::function<Bool(Int keyCode)> keyTakenByGame;
    const Ref<VxDebugger>& get_root() const { return _root; }
    const Ref<Interaction>& get_interaction() const { return _interaction; }

private:
    explicit DebuggerOverlay(platform::Stage& stage) : _stage(&stage) {}
    void build();
    void teardown();
    void onKeyDown(platform::Event& event);
    void afterStep();

    WeakRef<platform::Stage> _stage;
    Ref<VxDebugger> _root;
    Ref<Interaction> _interaction;
    Ref<Watch> _watch;
    Bool _shown = false;
    Bool _updating = false;
    // The saved-settings entry of the first window, taken again by every rebuild.
    Int _firstWindowId = -1;
};

}  // namespace vexel
