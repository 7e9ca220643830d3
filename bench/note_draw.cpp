// Notes on screen: 2,000 notes of four lanes on both sides (a third of them sustain pieces),
// one skin, scrolling with the song clock under both strum lines, through the whole engine:
// every note's update (hit window) and the receptors', the draw into the camera batches, the
// cameras' render and the walk of the display list.
//
// BM_NoteDrawCPU stops at the recorded draw queue; BM_NoteDrawGL plays each frame with OpenGL
// (run under xvfb-run with Mesa's software renderer:
// LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_note_draw).
// Argument: the style, 0 pixel art (heads and holds on two sheets), 1 the atlas, 2 plain
// sprites of the atlas frames moved the same way (the engine's own cost, for reference). Counters:
// batches and GL draw calls per frame, heap allocations per frame after the warm-up, and the
// frame split into update plus draw (cpu_update_draw_ms) and the renderer (render_ms).
//
// BM_NoteUpdate: the per-frame update of N live notes alone, the song clock moving.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"

using namespace vexel;
using game::Note;
using game::StrumNote;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;
constexpr int WARM_UP = 60;
constexpr int NOTES = 2000;

// Heads every 25 ms on lanes 0 to 7; every eighth head carries four sustain pieces.
void makeNotes(const std::string& style, std::vector<platform::Ref<Note>>& out) {
    game::Conductor::stepCrochet = 100;
    int heads = 0;
    while (int(out.size()) < NOTES) {
        const Int lane = heads % 8;
        platform::Ref<Note> head = Note::create(heads * 25.0, lane % 4, nullptr, false, 0, "funky", style);
        head->mustPress = lane >= 4;
        out.push_back(head);
        if (heads % 8 == 0) Note::appendSustainTrail(*head, 400, 100, "funky", style, out);
        ++heads;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
}

// The two strum lines and the notes below them, moved as the play loop moves them: each note
// under its receptor, 0.45 pixels per millisecond ahead, wrapped so that all stay on screen.
class NoteState : public VxState {
public:
    explicit NoteState(std::string style) : _style(std::move(style)) {}

    void create() override {
        for (Int player = 0; player < 2; ++player) {
            for (Int lane = 0; lane < 4; ++lane) {
                auto r = platform::makeRef<StrumNote>(0, 30, lane, player);
                r->set_texture(std::optional<String>("noteSkins/funky"));
                add(r);
                r->postAddedToGroup();
                _receptors.push_back(r);
            }
        }
        makeNotes(_style == "plain" ? "normal" : _style, _notes);
        // The reference: sprites with the notes' frames and places, without their logic.
        if (_style == "plain") {
            for (const auto& n : _notes) {
                auto p = platform::makeRef<VxSprite>(n->x, n->y);
                p->set_frames(n->get_frames());
                p->setGraphicSize(14);
                p->updateHitbox();
                add(p);
                _plain.push_back(p);
                _times.push_back(n->strumTime);
                _cols.push_back(n->noteData + (n->mustPress ? 4 : 0));
            }
            _notes.clear();
            return;
        }
        for (const auto& n : _notes) add(n);
    }

    void update(Float elapsed) override {
        game::Conductor::setPosition(game::Conductor::songPosition + elapsed * 1000);
        VxState::update(elapsed);
        const Float position = game::Conductor::songPosition;
        for (size_t i = 0; i < _plain.size(); ++i) {
            const StrumNote& r = *_receptors[size_t(_cols[i])];
            const Float ahead = std::fmod(_times[i] - position, 1400.0);
            _plain[i]->set_x(r.x);
            _plain[i]->set_y(r.y + 20 + (ahead < 0 ? ahead + 1400 : ahead) * 0.45);
        }
        for (Note* n : raw()) {
            const StrumNote& r = *_receptors[size_t(n->noteData) + (n->mustPress ? 4u : 0u)];
            const Float ahead = std::fmod(n->strumTime - position, 1400.0);
            n->set_x(r.x + n->offsetX);
            n->set_y(r.y + 20 + (ahead < 0 ? ahead + 1400 : ahead) * 0.45);
        }
    }

private:
    std::string _style;
    std::vector<platform::Ref<StrumNote>> _receptors;
    std::vector<platform::Ref<Note>> _notes;
    std::vector<Note*> _raw;
    std::vector<platform::Ref<VxSprite>> _plain;
    std::vector<Float> _times;
    std::vector<Int> _cols;
    const std::vector<Note*>& raw() {
        if (_raw.empty())
            for (const auto& n : _notes) _raw.push_back(n.get());
        return _raw;
    }
};

struct Host {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Host() {
        platform::Clock::useManual(0);
        platform::setTraceSink([](const platform::TraceLine&) {});
        platform::SharedObject::setSaveRoot(
            (std::filesystem::temp_directory_path() / ("pellox-note-draw-" + std::to_string(::getpid())))
                .string());
        platform::Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.window.resizable = false;
        config.frameRate = 120;
        try {
            app = std::make_unique<platform::Application>(config);
            gl = std::make_unique<platform::GLRenderer>();
        } catch (const std::exception&) {
            gl.reset();
            app.reset();
            config.headless = true;
            app = std::make_unique<platform::Application>(config);
        }
    }
};

Host& host() {
    static Host h;
    return h;
}

struct Game {
    platform::Ref<VxGame> game;
    explicit Game(const std::string& style) {
        host();
        VxG::initStatics();
        notebench::registerSheets();
        game::Conductor::setPosition(0);
        game = platform::makeRef<VxGame>(
            W, H, [style] { return platform::Ref<VxState>(platform::makeRef<NoteState>(style)); }, 1.0, 120,
            120, true);
        host().app->stage().addChild(game);
    }
    ~Game() {
        host().app->stage().removeChild(game.get());
        game = nullptr;
        Note::globalRgbShaders.clear();
        VxG::destroyStatics();
    }
};

struct FrameTimes {
    double updateDraw = 0, render = 0;
};

FrameTimes frame(platform::StageRenderer* renderer, bool withGL) {
    using clock = std::chrono::steady_clock;
    platform::Clock::advance(1000.0 / 120);
    platform::Stage& stage = host().app->stage();
    auto t0 = clock::now();
    stage.dispatch(platform::Event::ENTER_FRAME);
    auto t1 = clock::now();
    renderer->render(stage, W, H);
    if (withGL) {
        host().app->window()->present();
        glFinish();
    }
    auto t2 = clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
            std::chrono::duration<double, std::milli>(t2 - t1).count()};
}

void notes(benchmark::State& state, bool withGL) {
    if (withGL && !host().gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string style = state.range(0) == 2 ? "plain" : state.range(0) ? "normal" : "default";
    platform::RecordingRenderer recording;
    platform::StageRenderer* renderer =
        withGL ? static_cast<platform::StageRenderer*>(host().gl.get()) : &recording;
    Game g(style);
    for (int i = 0; i < WARM_UP; ++i) frame(renderer, withGL);

    const long before = allocationCount();
    FrameTimes sum;
    for (auto _ : state) {
        FrameTimes t = frame(renderer, withGL);
        state.SetIterationTime((t.updateDraw + t.render) / 1000);
        sum.updateDraw += t.updateDraw;
        sum.render += t.render;
    }
    const double n = double(state.iterations());
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / n;
    state.counters["cpu_update_draw_ms"] = sum.updateDraw / n;
    state.counters["render_ms"] = sum.render / n;
    state.counters["batches"] = VxDrawBaseItem::drawCalls;
    state.counters["gl_draw_calls"] = renderer->stats().drawCalls;
    state.counters["quads"] = renderer->stats().quads;
    std::printf("%s style=%s update+draw=%.3f ms render=%.3f ms batches=%d\n", withGL ? "gl" : "cpu",
                style.c_str(), sum.updateDraw / n, sum.render / n, VxDrawBaseItem::drawCalls);
    std::fflush(stdout);
}

void BM_NoteDrawCPU(benchmark::State& state) { notes(state, false); }
void BM_NoteDrawGL(benchmark::State& state) { notes(state, true); }

void BM_NoteUpdate(benchmark::State& state) {
    host();
    VxG::initStatics();
    notebench::registerSheets();
    std::vector<platform::Ref<Note>> live;
    makeNotes("default", live);
    live.resize(size_t(state.range(0)));
    std::vector<Note*> raw;
    for (const auto& n : live) raw.push_back(n.get());
    game::Conductor::setPosition(0);
    const long before = allocationCount();
    for (auto _ : state) {
        game::Conductor::setPosition(game::Conductor::songPosition + 1000.0 / 120);
        for (Note* n : raw) n->update(1.0 / 120);
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    live.clear();
    Note::globalRgbShaders.clear();
    VxG::destroyStatics();
}

}  // namespace

BENCHMARK(BM_NoteDrawCPU)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_NoteDrawGL)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NoteUpdate)->Arg(2000)->Unit(benchmark::kMicrosecond);
