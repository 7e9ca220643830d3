#pragma once

// What the menu benchmarks share: the game headless on the manual clock at 120 fps (recording
// backend, no audio device), with its asset files and saves in a temporary folder of its own
// that goes at the end. The benchmark makes its libraries over that folder, fills them, then
// start()s the game.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"

namespace gamebench {

// A PNG of w by h pixels of one colour.
inline std::vector<uint8_t> png(int w, int h, uint32_t color = 0xFF808080u) {
    return platform::BitmapData(w, h, true, color).encodePNG();
}

class GameWorld {
public:
    std::unique_ptr<platform::Application> app;
    platform::Ref<vexel::VxGame> game;
    // The folder of the asset files; the saves are in its "saves".
    const std::string root;

    // `name` tells this benchmark's folder from the others'; with `quiet` trace lines go to a
    // silent sink.
    explicit GameWorld(const std::string& name, bool quiet = true)
        : root((std::filesystem::temp_directory_path() /
                ("pellox-bench-" + name + "-" + std::to_string(::getpid())))
                   .string()) {
        if (quiet) platform::setTraceSink([](const platform::TraceLine&) {});
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.headless = true;
        c.frameRate = 120;
        app = std::make_unique<platform::Application>(c);
        platform::SharedObject::setSaveRoot(root + "/saves");
        vexel::VxG::initStatics();
        platform::Assets::reset();
        std::filesystem::create_directories(root);
    }
    ~GameWorld() {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        vexel::VxG::destroyStatics();
        platform::Assets::reset();
        app.reset();
        std::filesystem::remove_all(root);
        platform::Clock::useReal();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // A library of that name over the folder, registered.
    platform::Ref<platform::AssetLibrary> library(const std::string& name) {
        std::string error;
        platform::Ref<platform::AssetLibrary> l = platform::AssetLibrary::create(name, root, error);
        platform::Assets::registerLibrary(name, l);
        return l;
    }
    // A file in the folder at the asset's path, added to the library as that asset.
    void write(platform::AssetLibrary& l, const std::string& id, const std::string& type,
               const std::vector<uint8_t>& bytes) {
        const std::filesystem::path p = std::filesystem::path(root) / id;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        l.addFile(id, type, id);
    }
    void write(platform::AssetLibrary& l, const std::string& id, const std::string& type,
               const std::string& text) {
        write(l, id, type, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The game, on an empty state unless told otherwise.
    void start(std::function<platform::Ref<vexel::VxState>()> first = [] {
        return platform::Ref<vexel::VxState>(platform::makeRef<vexel::VxState>());
    }) {
        game = platform::makeRef<vexel::VxGame>(1280, 720, std::move(first), 1.0, 120, 120, true);
        app->stage().addChild(game);
    }
    void frame() {
        platform::Clock::advance(1000.0 / 120);
        app->frame();
    }
};

}  // namespace gamebench
