#pragma once

// What the window benchmarks of the game share: the game's own folder, assets and fonts, a
// 1280 x 720 window with the GL renderer on the manual clock at 120 fps, the sound mixer on
// that clock, and saves in a folder of their own (removed at the end). Traces are dropped.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "vexel/VxG.h"

namespace gamebench {

constexpr int W = 1280;
constexpr int H = 720;

// The game folder next to the benchmark's own: build/<preset>/game.
inline std::filesystem::path gameFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
}

struct GameWindow {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    std::filesystem::path saves;
    // Why there is no window, when there is none.
    std::string error;

    // `name` tells this benchmark's save folder from the others'.
    explicit GameWindow(const std::string& name)
        : saves(std::filesystem::temp_directory_path() /
                ("pellox-" + name + "-" + std::to_string(::getpid()))) {
        platform::setTraceSink([](const platform::TraceLine&) {});
        std::filesystem::current_path(gameFolder());
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(saves.string());
        // The sound follows the manual clock, as the song clock of the play screen expects.
        platform::SoundMixer::start(platform::SoundMixer::Output::MANUAL);
        vexel::VxG::initStatics();
        game::PlayState::initStatics();
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 120;
        try {
            app = std::make_unique<platform::Application>(c);
            gl = std::make_unique<platform::GLRenderer>();
        } catch (const std::exception& e) {
            error = std::string("no window: ") + e.what();
            return;
        }
        gl->install(*app);
        game::ManifestResources::init(nullptr);
        for (const auto& library : game::ManifestResources::preloadLibraryNames)
            platform::Assets::loadLibrary(library);
        game::ManifestResources::registerFonts();
        game::ApplicationMain::registerAssets();
    }
    ~GameWindow() {
        if (app) platform::StageRenderer::uninstall(*app);
        gl.reset();
        app.reset();
        game::PlayState::initStatics();
        vexel::VxG::destroyStatics();
        platform::SoundMixer::stop();
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
};

}  // namespace gamebench
