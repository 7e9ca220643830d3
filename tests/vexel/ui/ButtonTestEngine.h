#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/system/VxAssets.h"

namespace vexel::test {

// A started engine driven by SDL events with the engine's own images in its "default"
// library, and a log that buttons' callbacks write to.
struct ButtonTestEngine : InputTestEngine {
    TempDir dir;
    Ref<platform::AssetLibrary> library;
    std::vector<std::string> log;

    ButtonTestEngine() {
        platform::Assets::reset();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        platform::Assets::registerLibrary("default", library);
        VxAssets::registerEngineAssets(*library);
    }
    ~ButtonTestEngine() { platform::Assets::reset(); }

    VxState& state() { return *VxG::get_state(); }
    // The four events of a button into the log, as "up", "down", "over", "out".
    template <class B>
    void record(B& button) {
        button.onUp->callback = [this] { log.push_back("up"); };
        button.onDown->callback = [this] { log.push_back("down"); };
        button.onOver->callback = [this] { log.push_back("over"); };
        button.onOut->callback = [this] { log.push_back("out"); };
    }
    std::string takeLog() {
        std::string all;
        for (const std::string& e : log) all += (all.empty() ? "" : " ") + e;
        log.clear();
        return all;
    }
    void left(bool down) { button(SDL_BUTTON_LEFT, down); }
};

}  // namespace vexel::test
