#pragma once

// What the widget benchmarks share: a headless 1280 x 720 application on the manual clock at
// 120 fps, with its saves in a folder of its own (removed at the end) and the engine's images
// (and the widget library's) in the "default" library; HeadlessGame adds the engine's statics
// and a game on an empty state.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/system/VxAssets.h"

namespace uibench {

constexpr vexel::Int W = 1280;
constexpr vexel::Int H = 720;

class HeadlessApp {
public:
    std::unique_ptr<platform::Application> app;
    platform::Ref<platform::AssetLibrary> library;

    // `name` tells this benchmark's save folder from the others'; without `widgetImages` the
    // library holds the engine's images only.
    explicit HeadlessApp(const std::string& name, bool widgetImages = true)
        : saves_(std::filesystem::temp_directory_path() /
                 ("vexel-bench-" + name + "-" + std::to_string(::getpid()))) {
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(saves_.string());
        platform::Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.frameRate = 120;
        config.headless = true;
        app = std::make_unique<platform::Application>(config);
        std::string error;
        library =
            platform::AssetLibrary::create("default", std::filesystem::temp_directory_path().string(), error);
        platform::Assets::registerLibrary("default", library);
        vexel::VxAssets::registerEngineAssets(*library);
        if (widgetImages) vexel::VxUIAssets::registerAssets(*library);
    }
    ~HeadlessApp() {
        std::error_code ec;
        std::filesystem::remove_all(saves_, ec);
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

private:
    std::filesystem::path saves_;
};

class HeadlessGame : public HeadlessApp {
public:
    platform::Ref<vexel::VxGame> game;

    // Starts the game and runs its first frame.
    explicit HeadlessGame(const std::string& name) : HeadlessApp(name) {
        vexel::VxG::initStatics();
        game = platform::makeRef<vexel::VxGame>(
            W, H, [] { return platform::makeRef<vexel::VxState>(); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
        step();
    }
    ~HeadlessGame() {
        app->stage().removeChild(game.get());
        game = nullptr;
        vexel::VxG::destroyStatics();
        platform::Assets::reset();
    }
    // One frame's update and draw, through the stage's enter-frame event.
    void step() {
        platform::Clock::advance(1000.0 / 120);
        app->stage().dispatch(platform::Event::ENTER_FRAME);
    }
};

}  // namespace uibench
