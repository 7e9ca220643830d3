// Chart to notes: generateSong on synthetic charts of 1,000 and 10,000 entries at 120 BPM,
// every other entry a hold of 2 seconds, nothing drawn. Reports the notes made, the time
// per build and the heap bytes each note holds: its own block of the slab heap (the size of
// a Note) plus what the system allocator gives it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/SlabHeap.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;

namespace {

// A headless engine with no assets, the singers made once.
struct World {
    std::unique_ptr<platform::Application> app;
    Ref<vexel::VxGame> game;
    String root =
        (std::filesystem::temp_directory_path() / ("pellox-bench-song-" + std::to_string(::getpid())))
            .string();

    World() {
        platform::setTraceSink([](const platform::TraceLine&) {});
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(root + "/saves");
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
        platform::Application::Config c;
        c.headless = true;
        app = std::make_unique<platform::Application>(c);
        vexel::VxG::initStatics();
        PlayState::initStatics();
        // The note sheets in the libraries, as the pack has them.
        notebench::registerSheets();
        game = platform::makeRef<vexel::VxGame>(
            1280, 720, [] { return platform::makeRef<vexel::VxState>(); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
        platform::Clock::advance(10);
        app->frame();
        PlayState::boyfriend = platform::makeRef<Boyfriend>(770, 450, String("bf"));
        PlayState::dad = platform::makeRef<Character>(100, 100, String("dad"));
    }
    ~World() {
        app->stage().removeChild(game.get());
        game = nullptr;
        PlayState::initStatics();
        vexel::VxG::destroyStatics();
        std::filesystem::remove_all(root);
    }
};

World& world() {
    static World w;
    return w;
}

// `entries` notes, one every 125 ms over both sides' lanes, every other one held for 2 s.
Ref<Song> chart(int entries) {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < entries; ++i) {
        if (i % 16 == 0) sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            platform::makeRef<NoteEntry>(i * 125.0, i % 8, i % 2 ? 2000.0 : 0.0, 0));
    }
    auto song = platform::makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    return song;
}

size_t mallocBytes() { return mallinfo2().uordblks; }

void BM_generateSong(benchmark::State& st) {
    World& w = world();
    (void)w;
    PlayState::SONG = chart(static_cast<int>(st.range(0)));
    {
        // Warm: the sheets in the cache and their frames cut.
        auto warm = platform::makeRef<PlayState>();
        warm->judge().generateSong("bench");
        vexel::VxG::sound->list->remove(warm->flow().vocals, true);
        warm->destroy();
    }
    size_t notes = 0;
    double bytes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto screen = platform::makeRef<PlayState>();
        const size_t before = mallocBytes();
        st.ResumeTiming();
        screen->judge().generateSong("bench");
        st.PauseTiming();
        notes = screen->judge().unspawnNotes.size();
        bytes = double(sizeof(Note)) + double(mallocBytes() - before) / double(notes);
        vexel::VxG::sound->list->remove(screen->flow().vocals, true);
        screen->destroy();
        screen = nullptr;
        st.ResumeTiming();
    }
    st.counters["notes"] = double(notes);
    st.counters["bytes_per_note"] = bytes;
}
BENCHMARK(BM_generateSong)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
