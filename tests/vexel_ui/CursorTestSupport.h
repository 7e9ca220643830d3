#pragma once

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "platform/app/GameInput.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"

namespace vexel::test {

// A started engine (1280 by 720, 120 frames a second, manual clock) with the widget
// library's default skin in a "default" asset library. Keys go in as SDL key events
// through the application; with `pads` the gamepad manager reads SDL's game controllers,
// so a VirtualPad is a connected gamepad.
class CursorTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<VxTestEngine> engine;
    Ref<platform::AssetLibrary> library;

    ~CursorTest() override {
        engine.reset();
        VxGamepadManager::set_gameInput(nullptr);
        VxUIDocumentCache::clear();
        platform::Assets::reset();
    }

    void start(bool pads = false) {
        engine = std::make_unique<VxTestEngine>();
        platform::Assets::reset();
        VxUIDocumentCache::clear();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        ASSERT_TRUE(library) << error;
        VxUIAssets::registerAssets(*library);
        platform::Assets::registerLibrary("default", library);
        VxGamepadManager::set_gameInput(makeRef<platform::GameInput>(
            pads ? platform::GameInput::Backend::SDL : platform::GameInput::Backend::NONE));
        engine->start();
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            VirtualPad::pump();
            engine->frame(1000.0 / 120);
        }
    }

    static SDL_Scancode scancode(Int key) {
        switch (key) {
            case VxKey::TAB: return SDL_SCANCODE_TAB;
            case VxKey::SHIFT: return SDL_SCANCODE_LSHIFT;
            case VxKey::CONTROL: return SDL_SCANCODE_LCTRL;
            case VxKey::ALT: return SDL_SCANCODE_LALT;
            case VxKey::ENTER: return SDL_SCANCODE_RETURN;
            case VxKey::LEFT: return SDL_SCANCODE_LEFT;
            case VxKey::RIGHT: return SDL_SCANCODE_RIGHT;
            case VxKey::UP: return SDL_SCANCODE_UP;
            case VxKey::DOWN: return SDL_SCANCODE_DOWN;
            case VxKey::W: return SDL_SCANCODE_W;
            case VxKey::A: return SDL_SCANCODE_A;
            case VxKey::S: return SDL_SCANCODE_S;
            case VxKey::D: return SDL_SCANCODE_D;
            case VxKey::NUMPADEIGHT: return SDL_SCANCODE_KP_8;
            case VxKey::NUMPADTWO: return SDL_SCANCODE_KP_2;
            case VxKey::NUMPADFOUR: return SDL_SCANCODE_KP_4;
            case VxKey::NUMPADSIX: return SDL_SCANCODE_KP_6;
            default: ADD_FAILURE() << "no scancode for key " << key; return SDL_SCANCODE_UNKNOWN;
        }
    }
    // One SDL key event (no frame runs).
    void key(Int code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode(code);
        // The number pad gives digits with NumLock on.
        if (e.key.keysym.scancode >= SDL_SCANCODE_KP_1 && e.key.keysym.scancode <= SDL_SCANCODE_KP_0)
            e.key.keysym.mod = KMOD_NUM;
        engine->app.handleSdlEvent(e);
    }
    // Down in one frame, up in the next.
    void tap(Int code) {
        key(code, true);
        step();
        key(code, false);
        step();
    }
    // Taps `code` while the modifiers are held.
    void tapWith(std::initializer_list<Int> held, Int code) {
        for (Int k : held) key(k, true);
        step();
        tap(code);
        for (Int k : held) key(k, false);
        step();
    }
};

}  // namespace vexel::test
