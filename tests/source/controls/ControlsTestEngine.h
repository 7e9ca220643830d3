#pragma once

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/GameInput.h"
#include "platform/core/Trace.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/Controls.h"
#include "source/controls/PlayerSettings.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/util/VxSave.h"

namespace game::test {

// A started engine on a headless stage with an empty "vexel" save record, driven the way the
// window drives it: SDL events through the application, then frames of 20 ms on the manual
// clock, each of which runs exactly one game step. With pads, the gamepad manager reads
// SDL's game controllers (the tests plug virtual ones). Trace lines of the control classes
// are collected; the player slots are forgotten at both ends.
struct ControlsTestEngine : vexel::test::VxTestEngine {
    static constexpr double STEP_MS = 20;

    std::vector<std::string> traces;
    platform::TraceSink previousSink;

    explicit ControlsTestEngine(bool sdlPads = false) {
        PlayerSettings::reset();
        if (sdlPads)
            vexel::VxGamepadManager::set_gameInput(
                platform::makeRef<platform::GameInput>(platform::GameInput::Backend::SDL));
        start();
        vexel::VxG::save->erase();
        previousSink = platform::setTraceSink([this](const platform::TraceLine& line) {
            if (line.className == "KeyBinds" || line.className == "PlayerSettings")
                traces.push_back(line.message);
        });
        step();
    }
    ~ControlsTestEngine() {
        platform::setTraceSink(previousSink);
        PlayerSettings::reset();
    }

    platform::Dynamic& save() { return *vexel::VxG::save->data; }
    // The file the save record is written to.
    static std::string saveFile() { return platform::SharedObject::getLocal("vexel")->get_filePath(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(STEP_MS);
    }
    // Waiting SDL events (the virtual pads') through the application, as the window's loop
    // hands them on.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) app.handleSdlEvent(e);
    }
    void key(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        app.handleSdlEvent(e);
    }
};

}  // namespace game::test
