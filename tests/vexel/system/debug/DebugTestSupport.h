#pragma once

#include <SDL2/SDL_events.h>

#include "platform/app/Application.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/Window.h"
#include "vexel/util/VxSave.h"

namespace vexel::test {

// The pointer and the keys as the application delivers them to the stage.
inline void pointerMove(platform::Application& app, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    app.handleSdlEvent(e);
}
inline void pointerButton(platform::Application& app, int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    app.handleSdlEvent(e);
}
inline void click(platform::Application& app, int x, int y) {
    pointerMove(app, x, y);
    pointerButton(app, x, y, true);
    pointerButton(app, x, y, false);
}
inline void key(platform::Application& app, uint32_t code, bool down) {
    platform::KeyboardEvent k(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP);
    k.keyCode = code;
    app.stage().dispatchEvent(k);
}

// A started engine whose save starts empty, with a debugger root on the stage above the
// game and the window counter back at 0.
struct DebuggerFixture {
    VxTestEngine engine;
    Ref<VxDebugger> debugger = makeRef<VxDebugger>();

    explicit DebuggerFixture(bool blit = false) {
        if (blit) engine.app.stage().renderContextType = "software";
        engine.start();
        VxG::save->erase();
        Window::windowAmount = 0;
        engine.app.stage().addChild(debugger);
    }
    ~DebuggerFixture() {
        engine.app.stage().removeChild(debugger);
        Window::windowAmount = 0;
    }
    platform::Application& app() { return engine.app; }
    // One frame, which lets new windows take their stage listeners.
    void frame() { engine.frame(1000.0 / 120); }
};

}  // namespace vexel::test
