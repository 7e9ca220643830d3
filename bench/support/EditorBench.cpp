/*
 * Sets up the chart editor on a generated song and steps it a frame at a time under the manual
 * clock. The constructor makes the application first, with a GL window or headless, then the
 * engine statics, note sheets and song, and last the game whose first state is the editor. It runs
 * one frame itself before it looks up the editor. The destructor takes this down and deletes the
 * temporary folder.
 */
#include "bench/support/EditorBench.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/storage/SharedObject.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"

namespace editorbench {

namespace {

platform::Dynamic record(Chart chart) {
    using platform::Dynamic;
    const int sections = chart.sections;
    const int notes = chart.notes;
    Dynamic song = Dynamic::object();
    song["song"] = "bench";
    song["notes"] = Dynamic::array();
    for (int s = 0; s < sections; ++s) {
        Dynamic sec = Dynamic::object();
        sec["sectionNotes"] = Dynamic::array();
        sec["lengthInSteps"] = 16;
        sec["mustHitSection"] = true;
        // A section lasts 16 steps of 150 ms, or 2400 ms. In section 1, entry 4 falls at 2400 +
        // 600 = 3000 ms on lane 4 with a 300 ms hold. From entry 16 on, times and lanes repeat
        // those of earlier entries.
        for (int i = 0; i < notes; ++i)
            sec["sectionNotes"].push_back(
                Dynamic::array({s * 2400 + (i % 16) * 150.0, i % 8, i % 4 == 0 ? 300.0 : 0.0, 0}));
        song["notes"].push_back(sec);
    }
    song["bpm"] = 100;
    song["noteStyle"] = "funky";
    return song;
}

}  // namespace

void setSaveFlag(const std::string& field, bool on) { game::SaveValue::set(field, on); }

Editor::Editor(const std::string& name, Chart chart, bool window)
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
            // Whichever step threw, both pointers end up empty, and the missing app selects the
            // headless setup below.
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
    game::PlayState::SONG = game::Song::fromDynamic(record(chart));
    game = platform::makeRef<vexel::VxGame>(
        W, H, [] { return platform::makeRef<game::ChartingState>(); }, 1.0, 120, 120, true);
    app->stage().addChild(game);
    frame();
    // A plain pointer that owns nothing; it is null if the current state is not a ChartingState.
    editor = dynamic_cast<game::ChartingState*>(vexel::VxG::get_state());
}

Editor::~Editor() {
    // The stage is reached through app, so the game leaves it before app is reset.
    app->stage().removeChild(game.get());
    game = nullptr;
    game::PlayState::SONG = nullptr;
    vexel::VxG::destroyStatics();
    gl.reset();
    app.reset();
    std::filesystem::remove_all(root);
}

void Editor::frame() {
    platform::Clock::advance(1000.0 / 120);
    app->frame();
    // Waits for the GPU to finish, so a timed frame includes its drawing. Headless runs have no
    // renderer and skip it.
    if (gl) glFinish();
}

}  // namespace editorbench
