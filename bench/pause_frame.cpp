// The pause screen open over a play screen of 2,000 notes, on the pack's assets, the manual
// clock and the recording renderer: after the screen's opening tweens have run, each
// measured frame is the game's update and draw collection. Reported: mean ms per frame, heap
// allocations per frame, and those outside the frames in which a pause track ended and the
// next one was loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/StageRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/VxSound.h"
#include "vexel/util/VxSave.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;

fs::path gameFolder() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
}

// 2,000 taps of the player on the four lanes, 40 ms apart from 2 s on.
Ref<Song> chart() {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < 2000; ++i) {
        if (i % 64 == 0) sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(platform::makeRef<NoteEntry>(2000.0 + i * 40, i % 4, 0.0, 0));
    }
    auto song = platform::makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

struct World {
    fs::path saves = fs::temp_directory_path() / ("pellox-bench-pause-" + std::to_string(::getpid()));
    fs::path previous = fs::current_path();
    std::unique_ptr<platform::Application> app;
    platform::RecordingRenderer renderer;
    Ref<vexel::VxGame> game;

    World() {
        platform::setTraceSink([](const platform::TraceLine&) {});
        fs::current_path(gameFolder());
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(saves.string());
        vexel::VxG::initStatics();
        PlayState::initStatics();
        platform::Application::Config c;
        c.headless = true;
        c.frameRate = 120;
        app = std::make_unique<platform::Application>(c);
        renderer.install(*app);
        ManifestResources::init(nullptr);
        for (const String& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
        ManifestResources::registerFonts();
        if (auto defaults = platform::Assets::getLibrary(platform::Assets::DEFAULT))
            vexel::VxAssets::registerEngineAssets(*defaults);
        PlayState::SONG = chart();
        PlayState::storyWeek = 1;
        game = platform::makeRef<vexel::VxGame>(
            1280, 720,
            [] {
                vexel::VxG::save->bind("zorble", "tessmorrow");
                QuillexEngineData::initSave();
                return platform::Ref<vexel::VxState>(platform::makeRef<PlayState>());
            },
            1.0, 120, 120, true);
        app->stage().addChild(game);
    }
    ~World() {
        app->stage().removeChild(game.get());
        game = nullptr;
        platform::StageRenderer::uninstall(*app);
        app.reset();
        PlayState::initStatics();
        vexel::VxG::destroyStatics();
        platform::Clock::useReal();
        fs::current_path(previous);
        fs::remove_all(saves);
    }
    void frame() {
        platform::Clock::advance(FRAME_MS);
        app->frame();
    }
};

void BM_PauseFrame(benchmark::State& st) {
    World w;
    while (!(PlayState::instance && PlayState::instance->startedCountdown)) w.frame();
    for (int i = 0; i < 120; ++i) w.frame();
    PlayState& screen = *PlayState::instance;
    // Every note on screen at once, as a dense song would have them.
    for (const Ref<Note>& n : screen.unspawnNotes) screen.notes->add(n);
    screen.openPauseMenu();
    for (int i = 0; i < 240; ++i) w.frame();
    long allocs = 0, steadyAllocs = 0, changes = 0;
    double sum = 0;
    const Ref<vexel::VxSound>& music = PauseSubState::get_pauseMusic();
    for (auto _ : st) {
        const platform::Sound* track = music->_sound.get();
        const long before = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        w.frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += allocationCount() - before;
        // A track that ends makes way for the next one, which loads.
        if (music->_sound.get() != track)
            ++changes;
        else
            steadyAllocs += allocationCount() - before;
        const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
        st.SetIterationTime(d / 1000);
        sum += d;
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["mean_ms"] = sum / n;
    st.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    st.counters["allocs_steady"] = static_cast<double>(steadyAllocs);
    st.counters["track_changes"] = static_cast<double>(changes);
    st.counters["notes"] = static_cast<double>(screen.notes->members.size());
    st.counters["paused"] = dynamic_cast<PauseSubState*>(screen.subState.get()) ? 1 : 0;
}
BENCHMARK(BM_PauseFrame)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
