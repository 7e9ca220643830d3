// What the game's fuzz targets share: a temporary save folder, the manual clock, an empty
// in-memory "default" asset library, trace lines swallowed, and a save record bound.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxSave.h"

namespace fuzz {

// Removed at exit; the name outlives every static destructor (it is never freed).
inline const std::string& scratchFolder() {
    static const std::string* folder = [] {
        auto* f = new std::string(
            (std::filesystem::temp_directory_path() / ("pellox-fuzz-" + std::to_string(::getpid())))
                .string());
        std::filesystem::create_directories(*f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return f;
    }();
    return *folder;
}

// A scratch folder in memory (/dev/shm) where the system has one, for targets that write and
// sync files on every input; else one in the scratch folder. Removed at exit.
inline const std::string& memoryFolder() {
    static const std::string* folder = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const bool inMemory = std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0;
        auto* f = new std::string(inMemory ? (shm / ("pellox-fuzz-" + std::to_string(::getpid()))).string()
                                           : scratchFolder() + "/memory");
        std::filesystem::create_directories(*f);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(memoryFolder(), e);
        });
        return f;
    }();
    return *folder;
}

inline void quiet() {
    platform::setTraceSink([](const platform::TraceLine&) {});
}

// Never destroyed: its shutdown at exit would flush save records whose registry is gone.
inline platform::Application& application() {
    static platform::Application* app = new platform::Application([] {
        platform::Application::Config c;
        c.headless = true;
        c.frameRate = 120;
        c.window.width = 1280;
        c.window.height = 720;
        return c;
    }());
    return *app;
}

// Statics of the engine on a headless application, a bound save record in the scratch
// folder, the manual clock.
inline void startEngine() {
    quiet();
    setenv("PELLOX_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::Clock::useManual(0);
    application();
    platform::SharedObject::setSaveRoot(scratchFolder() + "/saves");
    vexel::VxG::initStatics();
    // In their own order at exit, as the game's entry does, before C++ destroys them in any.
    std::atexit([] { vexel::VxG::destroyStatics(); });
    vexel::VxG::save = platform::makeRef<vexel::VxSave>();
    vexel::VxG::save->bind("fuzz");
}

// startEngine, then a 1280 by 720 game on the stage, one frame run.
inline void startGame() {
    startEngine();
    // Kept, like the application, past every static destructor.
    static auto* game = new platform::Ref<vexel::VxGame>(
        platform::makeRef<vexel::VxGame>(1280, 720, nullptr, 1.0, 120, 120, true));
    application().stage().addChild(*game);
    platform::Clock::advance(1000.0 / 120);
    application().frame();
}

// A fresh in-memory "default" library holding the given text assets.
inline platform::Ref<platform::AssetLibrary> textLibrary(
    const std::vector<std::pair<std::string, std::string>>& files) {
    platform::Assets::reset();
    std::string error;
    platform::Ref<platform::AssetLibrary> lib =
        platform::AssetLibrary::create("default", scratchFolder(), error);
    if (!lib) std::abort();
    for (const auto& [id, text] : files)
        lib->addBytes(id, "TEXT", std::vector<uint8_t>(text.begin(), text.end()));
    platform::Assets::registerLibrary("default", lib);
    return lib;
}

// The input split at NUL bytes.
inline std::vector<std::string> parts(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\0', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

}  // namespace fuzz
