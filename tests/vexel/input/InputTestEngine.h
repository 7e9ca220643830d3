#pragma once

#include <SDL2/SDL_events.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace vexel::test {

// A started engine driven the way the window drives it: SDL events through the
// application's translation, then frames of 20 ms on the manual clock, each of which
// runs exactly one game step at the default 120 steps per second.
struct InputTestEngine : VxTestEngine {
    static constexpr double STEP_MS = 20;

    explicit InputTestEngine(VxStateFactory initialState = nullptr) {
        start(std::move(initialState));
        step();
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(STEP_MS);
    }

    void sdl(const SDL_Event& e) { app.handleSdlEvent(e); }

    void key(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE, SDL_Keycode layoutKey = SDLK_UNKNOWN) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = layoutKey;
        e.key.keysym.mod = mod;
        sdl(e);
    }
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        sdl(e);
    }
    void button(Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = int(app.stage().mouseX);
        e.button.y = int(app.stage().mouseY);
        sdl(e);
    }
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        sdl(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        sdl(e);
    }
    // x, y in stage pixels of the 1280 by 720 stage.
    void finger(Uint32 type, SDL_FingerID id, double x, double y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = float(x / 1280);
        e.tfinger.y = float(y / 720);
        sdl(e);
    }
};

// The swipes of every step, kept past the end of the step that empties VxG.swipes.
struct SwipeLog {
    std::vector<Ref<VxSwipe>> swipes;
    SwipeLog() {
        VxG::signals->postUpdate.add(
            [this] { swipes.insert(swipes.end(), VxG::swipes.begin(), VxG::swipes.end()); });
    }
};

}  // namespace vexel::test
