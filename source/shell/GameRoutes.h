#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "vexel/VxState.h"

namespace platform {
class Stage;
}

namespace game {

// What the shell reaches of the game above it: the first state, the play screen and the
// key recorder. The game's entry fills them before the application starts.
struct GameRoutes {
    vexel::VxStateFactory firstState;
    // Starts decoding what the first state's create loads, once the asset manifests are in
    // (before the game exists); the game will be `width` by `height`.
    std::function<void(platform::Int width, platform::Int height)> preloadFirstState;
    // Whether what preloadFirstState began is decoded and on the GPU: the start makes the game
    // only then, asking a short frame after another behind the preloader, so that the first
    // state's create and first draw do not wait for the decodes and uploads in one long frame.
    std::function<bool()> firstStateReady;
    // Whether the state is the play screen (the focus and volume keys leave it alone).
    std::function<bool(const vexel::VxState&)> isPlayScreen;
    // A new play screen for the current hand-over (after the video preload).
    std::function<platform::Ref<vexel::VxState>()> makePlayScreen;
    // Starts recording the keys when the arguments ask for it; the handle keeps it running.
    std::function<std::shared_ptr<void>(platform::Stage&, const std::vector<platform::String>&)> recordKeys;

    static GameRoutes& get() {
        static GameRoutes routes;
        return routes;
    }
};

}  // namespace game
