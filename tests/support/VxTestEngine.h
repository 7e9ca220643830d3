#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace vexel::test {

// A fresh engine on a headless stage with the manual clock. Without start() only VxG's
// statics exist (enough for groups, objects and timers); start() puts a game on the stage,
// which creates the first state before the first frame.
struct VxTestEngine {
    struct Clock {
        Clock() { platform::Clock::useManual(0); }
        ~Clock() { platform::Clock::useReal(); }
    } clock;
    platform::Application app{[] {
        platform::Application::Config c;
        c.headless = true;
        c.frameRate = 120;
        c.window.width = 1280;
        c.window.height = 720;
        return c;
    }()};
    Ref<VxGame> game;

    VxTestEngine() {
        // Save records of the tests stay out of the player's save folder.
        platform::SharedObject::setSaveRoot(testSaveRoot());
        VxG::initStatics();
    }
    ~VxTestEngine() {
        stop();
        VxG::destroyStatics();
    }

    // One save folder per test process, removed when the process ends (the path outlives
    // every static, so the exit handler can still read it).
    static const std::string& testSaveRoot() {
        static std::string* root = nullptr;
        if (!root) {
            root = new std::string(::testing::TempDir() + "vexel-test-saves-" + std::to_string(::getpid()));
            static const pid_t owner = ::getpid();
            std::atexit([] {
                // A forked death-test child leaves its parent's folder alone.
                if (::getpid() != owner) return;
                std::error_code ec;
                std::filesystem::remove_all(testSaveRoot(), ec);
            });
        }
        return *root;
    }

    // Makes the game and puts it on the stage, in place of the one before (two games on one
    // stage would both step every frame).
    VxGame& start(VxStateFactory initialState = nullptr, Int updateFramerate = 120, Int drawFramerate = 120,
                  Bool skipSplash = true) {
        stop();
        game = makeRef<VxGame>(1280, 720, std::move(initialState), 1.0, updateFramerate, drawFramerate,
                               skipSplash);
        app.stage().addChild(game);
        return *game;
    }
    // Takes the game off the stage with its state destroyed as a state switch destroys it,
    // so nothing of it (key listeners on the stage, sounds) outlives it. A state switch it
    // asked for goes with the game, never made.
    void stop() {
        if (!game) return;
        Ref<VxGame> old = std::move(game);
        if (const Ref<VxState>& state = old->get_state()) state->destroy();
        if (VxG::sound) VxG::sound->destroy(false);
        app.stage().removeChild(old.get());
    }
    // Moves the manual clock on and runs one platform frame.
    void frame(double ms) {
        platform::Clock::advance(ms);
        app.frame();
    }
};

}  // namespace vexel::test
