#pragma once

// What the play-screen benchmarks share: the game headless in the pack's folder (beside the
// benchmark programs), on the manual clock at 120 fps, drawn by the recording renderer, with
// its save in a folder of its own; start() opens the play screen on PlayState::SONG with the
// player's controls bound.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/SongsWithoutTracks.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/StageRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/KeyboardScheme.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/SaveValue.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxSave.h"

namespace playbench {

constexpr double FRAME_MS = 1000.0 / 120;

inline std::filesystem::path gameFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
}

class PlayScreenBench {
public:
    std::unique_ptr<platform::Application> app;
    platform::RecordingRenderer renderer;
    platform::Ref<vexel::VxGame> game;

    // `name` tells this benchmark's save folder from the others'; without `songTracks` the
    // songs library comes without its tracks (see SongsWithoutTracks.h).
    explicit PlayScreenBench(const std::string& name, bool songTracks = true)
        : saves_(std::filesystem::temp_directory_path() /
                 ("pellox-bench-" + name + "-" + std::to_string(::getpid()))),
          previous_(std::filesystem::current_path()) {
        platform::setTraceSink([](const platform::TraceLine&) {});
        std::filesystem::current_path(gameFolder());
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(saves_.string());
        vexel::VxG::initStatics();
        game::PlayState::initStatics();
        platform::Application::Config c;
        c.headless = true;
        c.frameRate = 120;
        app = std::make_unique<platform::Application>(c);
        renderer.install(*app);
        game::ManifestResources::init(nullptr);
        if (!songTracks) songsWithoutTracks(gameFolder(), saves_ / "manifest/songs.json");
        for (const auto& library : game::ManifestResources::preloadLibraryNames)
            platform::Assets::loadLibrary(library);
        game::ManifestResources::registerFonts();
        game::ApplicationMain::registerAssets();
    }
    ~PlayScreenBench() {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        platform::StageRenderer::uninstall(*app);
        app.reset();
        game::PlayState::initStatics();
        vexel::VxG::destroyStatics();
        platform::Clock::useReal();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(saves_);
    }
    PlayScreenBench(const PlayScreenBench&) = delete;
    PlayScreenBench& operator=(const PlayScreenBench&) = delete;

    // The game on the play screen of PlayState::SONG, with the save the game binds.
    void start() {
        game = platform::makeRef<vexel::VxGame>(
            1280, 720,
            [] {
                // The title screen's start-up work that the play screen relies on: the save
                // and the player's controls bound to their keys (held notes poll them).
                game::PlayerSettings::init();
                vexel::VxG::save->bind("zorble", "tessmorrow");
                game::QuillexEngineData::initSave();
                game::KeyBinds::keyCheck();
                if (game::PlayerSettings* player = game::PlayerSettings::get_player1();
                    player && player->controls)
                    player->controls->setKeyboardScheme(game::SaveValue::flag("dfjk")
                                                            ? game::KeyboardScheme::Solo()
                                                            : game::KeyboardScheme::Duo(true),
                                                        true);
                return platform::Ref<vexel::VxState>(platform::makeRef<game::PlayState>());
            },
            1.0, 120, 120, true);
        app->stage().addChild(game);
    }
    void frame() {
        platform::Clock::advance(FRAME_MS);
        app->frame();
    }

private:
    std::filesystem::path saves_;
    std::filesystem::path previous_;
};

}  // namespace playbench
