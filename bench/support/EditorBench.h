// The chart editor for the editor benchmarks: a chart of its own, the manual clock, a GL window
// (headless when there is no display, or when the benchmark asks for none) and a save folder
// removed with it.
#pragma once

#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Song.h"
#include "source/editor/ChartingState.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace editorbench {

// A chart "bench" at 100 BPM of `sections` 16-step sections, each holding `notes` entries
// (a step apart, lanes 0-7 in turn, every fourth a hold of 300 ms).
inline platform::Dynamic chart(int sections, int notes = 0) {
    using platform::Dynamic;
    Dynamic song = Dynamic::object();
    song["song"] = "bench";
    song["notes"] = Dynamic::array();
    for (int s = 0; s < sections; ++s) {
        Dynamic sec = Dynamic::object();
        sec["sectionNotes"] = Dynamic::array();
        sec["lengthInSteps"] = 16;
        sec["mustHitSection"] = true;
        for (int i = 0; i < notes; ++i)
            sec["sectionNotes"].push_back(
                Dynamic::array({s * 2400 + (i % 16) * 150.0, i % 8, i % 4 == 0 ? 300.0 : 0.0, 0}));
        song["notes"].push_back(sec);
    }
    song["bpm"] = 100;
    song["noteStyle"] = "funky";
    return song;
}

struct Editor {
    static constexpr platform::Int W = 1280;
    static constexpr platform::Int H = 720;

    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    platform::Ref<vexel::VxGame> game;
    game::ChartingState* editor = nullptr;
    std::string root;

    Editor(const std::string& name, const platform::Dynamic& song, bool window)
        : root((std::filesystem::temp_directory_path() /
                ("pellox-bench-" + name + "-" + std::to_string(::getpid())))
                   .string()) {
        platform::setTraceSink([](const platform::TraceLine&) {});
        platform::Clock::useManual(0);
        std::filesystem::create_directories(root);
        platform::SharedObject::setSaveRoot(root + "/saves");
        if (window) {
            try {
                platform::Application::Config c;
                c.window.width = W;
                c.window.height = H;
                c.window.resizable = false;
                app = std::make_unique<platform::Application>(c);
                gl = std::make_unique<platform::GLRenderer>();
                gl->install(*app);
            } catch (const std::exception&) {
                gl.reset();
                app.reset();
            }
        }
        if (!app) {
            platform::Application::Config c;
            c.headless = true;
            c.frameRate = 120;
            app = std::make_unique<platform::Application>(c);
        }
        vexel::VxG::initStatics();
        notebench::registerSheets();
        game::PlayState::SONG = game::Song::fromDynamic(song);
        game = platform::makeRef<vexel::VxGame>(
            W, H, [] { return platform::makeRef<game::ChartingState>(); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
        frame();
        editor = dynamic_cast<game::ChartingState*>(vexel::VxG::get_state());
    }
    ~Editor() {
        app->stage().removeChild(game.get());
        game = nullptr;
        game::PlayState::SONG = nullptr;
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        std::filesystem::remove_all(root);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void frame() {
        platform::Clock::advance(1000.0 / 120);
        app->frame();
        if (gl) glFinish();
    }
};

}  // namespace editorbench
