// From a key event to its judgement on the play screen, in the game's window (1280 by 720,
// OpenGL; run it under Xvfb). A chart of taps goes round the four lanes every 60 ms; each
// note's key-down is pushed into SDL's event queue at the note's own moment between two
// frames (the manual clock set there) and the loop polls the queue as the window does. The
// song clock follows the manual clock (no instrumental), so the event's song time is exact.
//
// Counters: the wall time from SDL_PushEvent to the judgement (mean and p99, microseconds),
// the share of judgements made in the frame interval of their event (1 = all), the largest
// difference between the song time a press was rated at and its event's song time (ms), and
// the presses judged.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_timer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

using namespace game;
using platform::makeRef;
using platform::Ref;

namespace {

using WallClock = std::chrono::steady_clock;

constexpr double FRAME_MS = 1000.0 / 120;
constexpr double FIRST_NOTE_MS = 3000;
constexpr double NOTE_GAP_MS = 60;
constexpr int NOTES = 200;

std::filesystem::path gameFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
}

Ref<Song> tapChart() {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < NOTES; ++i) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 64)
            sections.push_back(makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            makeRef<NoteEntry>(FIRST_NOTE_MS + i * NOTE_GAP_MS, i % 4, 0.0, 0));
    }
    auto song = makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

// Each press: when its event went into SDL's queue, in which frame interval, and what the
// judge made of it.
struct Press {
    WallClock::time_point pushed, judged;
    uint64_t frame = 0, judgedFrame = 0;
    double eventSongMs = 0, ratedSongMs = NAN;
    bool wasJudged = false;
};

struct Recorder : PlayReport {
    std::vector<Press> presses;
    uint64_t frame = 0;
    Press* pending = nullptr;
    void pressRated(int, double, double songMs) override {
        if (pending) pending->ratedSongMs = songMs;
    }
    void noteJudged(double, int, std::string_view, double) override {
        if (!pending || pending->wasJudged) return;
        pending->judged = WallClock::now();
        pending->judgedFrame = frame;
        pending->wasJudged = true;
    }
    void death(std::string_view) override {}
};

void BM_KeyEventToJudgement(benchmark::State& st) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    const std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("pellox-input-latency-" + std::to_string(::getpid()));
    std::filesystem::current_path(gameFolder());
    platform::Clock::useManual(0);
    platform::SharedObject::setSaveRoot(saves.string());
    platform::SoundMixer::start(platform::SoundMixer::Output::MANUAL);
    vexel::VxG::initStatics();
    PlayState::initStatics();
    platform::Application::Config c;
    c.window.width = 1280;
    c.window.height = 720;
    c.window.resizable = false;
    c.frameRate = 120;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    try {
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
    } catch (const std::exception& e) {
        st.SkipWithError((std::string("no window: ") + e.what()).c_str());
        return;
    }
    gl->install(*app);
    ManifestResources::init(nullptr);
    for (const auto& library : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(library);
    ManifestResources::registerFonts();
    ApplicationMain::registerAssets();
    PlayState::SONG = tapChart();
    auto game = makeRef<vexel::VxGame>(
        1280, 720,
        // The title screen's start-up work, then the play screen.
        PlayRoute::startUpThen([] { return Ref<vexel::VxState>(makeRef<PlayState>()); }), 1.0, 120, 120,
        true);
    app->stage().addChild(game);

    Recorder rec;
    rec.presses.reserve(NOTES);
    PlayReport::install(&rec);
    const SDL_Scancode laneKeys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP,
                                     SDL_SCANCODE_RIGHT};
    auto pollAll = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) app->handleSdlEvent(e);
    };
    auto push = [](SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.timestamp = SDL_GetTicks();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(key);
        SDL_PushEvent(&e);
    };

    for (auto _ : st) {
        int next = 0;
        double frameClock = platform::Clock::nowMs();
        for (uint64_t guard = 0; next < NOTES && guard < 100000; ++guard) {
            PlayState* screen = PlayState::instance;
            if (screen && screen->flow().startedCountdown) {
                const double now = platform::Clock::nowMs();
                const double songNow = screen->judge().songTimeAt(now);
                while (next < NOTES && FIRST_NOTE_MS + next * NOTE_GAP_MS <= songNow + FRAME_MS) {
                    const double noteMs = FIRST_NOTE_MS + next * NOTE_GAP_MS;
                    platform::Clock::set(std::max(platform::Clock::nowMs(),
                                                  now + std::clamp(noteMs - songNow, 0.0, FRAME_MS)));
                    rec.presses.push_back({});
                    Press& p = rec.presses.back();
                    p.eventSongMs = noteMs;
                    p.frame = rec.frame;
                    rec.pending = &p;
                    p.pushed = WallClock::now();
                    push(laneKeys[next % 4], true);
                    pollAll();
                    rec.pending = nullptr;
                    push(laneKeys[next % 4], false);
                    pollAll();
                    ++next;
                }
            }
            pollAll();
            frameClock += FRAME_MS;
            platform::Clock::set(std::max(frameClock, platform::Clock::nowMs()));
            app->frame();
            ++rec.frame;
        }
    }
    PlayReport::install(nullptr);

    std::vector<double> us;
    double sameFrame = 0, worstOffset = 0;
    for (const Press& p : rec.presses) {
        if (!p.wasJudged) continue;
        us.push_back(std::chrono::duration<double, std::micro>(p.judged - p.pushed).count());
        sameFrame += p.judgedFrame == p.frame ? 1 : 0;
        worstOffset = std::max(worstOffset, std::abs(p.ratedSongMs - p.eventSongMs));
    }
    if (us.empty()) {
        st.SkipWithError("no press was judged");
    } else {
        double sum = 0;
        for (double v : us) sum += v;
        std::sort(us.begin(), us.end());
        const double n = static_cast<double>(us.size());
        st.counters["latency_mean_us"] = sum / n;
        st.counters["latency_p99_us"] = us[std::min(us.size() - 1, static_cast<size_t>(n * 0.99))];
        st.counters["same_frame"] = sameFrame / n;
        st.counters["rated_offset_max_ms"] = worstOffset;
        st.counters["judged"] = n;
        st.counters["pressed"] = static_cast<double>(rec.presses.size());
    }

    app->stage().removeChild(game.get());
    game = nullptr;
    platform::StageRenderer::uninstall(*app);
    gl.reset();
    app.reset();
    PlayState::initStatics();
    vexel::VxG::destroyStatics();
    platform::SoundMixer::stop();
    platform::Clock::useReal();
    std::filesystem::remove_all(saves);
}
BENCHMARK(BM_KeyEventToJudgement)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
